// The fast phase of the float sine and cosine (Ziv's method): a double-precision estimate with
// a proven error bound, rounded to float only where the bound leaves one float possible; the
// double-double series decide the rest (about one float in ten million). Either way the result
// is the correctly rounded one, the same bits as the series give on their own.
#pragma once

#include <optional>

namespace scr::pmath::fast {

// f(x) lies within `error` of `value`.
struct Estimate {
  double value;
  double error;
};

// For finite x with |x| >= 2^-27 (below it the series' first term is the result anyway).
Estimate sine(float x);
Estimate cosine(float x);

// The float nearest f(x) when every value within the estimate's error rounds to it.
std::optional<float> rounded(Estimate e);

// What the estimate's error is made of, relative to f(x), proven term by term in
// portable_math_float.cpp; `error` adds a margin to it.
inline constexpr double kProvenRelativeError = 12.2 * 0x1p-53;
inline constexpr double kProvenAbsoluteError = 0x1p-100;

}  // namespace scr::pmath::fast
