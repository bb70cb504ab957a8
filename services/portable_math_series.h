// The double-double series behind the portable functions: every double result, and the float
// results the fast phase cannot prove (services/portable_math_float.h). About 106 bits, so the
// one rounding at the end is right on all but vanishingly rare inputs.
#pragma once

#include <array>
#include <cstddef>

#include "services/double_double.h"

namespace scr::pmath::series {

inline constexpr dd::DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// (-1)^i / (first + 2i)! for i < count: the series of sine (first 1) and cosine (first 0).
template <int count>
constexpr std::array<dd::DD, count> alternating_inverse_factorials(int first) {
  std::array<dd::DD, count> c{};
  dd::DD inverse = {1, 0};
  int n = 0;
  for (int i = 0; i < count; ++i) {
    for (; n < first + 2 * i; ++n) {
      inverse = dd::div(inverse, dd::DD{static_cast<double>(n + 1), 0});
    }
    c[static_cast<std::size_t>(i)] = i % 2 == 0 ? inverse : dd::neg(inverse);
  }
  return c;
}

// With |r| <= pi/4 the first omitted terms, r^29/29! and r^28/28!, are below 2^-106 relative.
inline constexpr auto kSineSeries = alternating_inverse_factorials<14>(1);
inline constexpr auto kCosineSeries = alternating_inverse_factorials<15>(0);

template <std::size_t n>
constexpr dd::DD horner(dd::DD z, const std::array<dd::DD, n>& c) {
  dd::DD acc = c[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) acc = dd::add(dd::mul(acc, z), c[i]);
  return acc;
}

// sin r and cos r for |r| <= pi/4 (and a little beyond); constexpr, so tables can be made of them.
constexpr dd::DD sine_series(dd::DD r) {
  return dd::mul(r, horner(dd::mul(r, r), kSineSeries));
}
constexpr dd::DD cosine_series(dd::DD r) {
  return horner(dd::mul(r, r), kCosineSeries);
}

// sin x and cos x for finite x, reduced to a quarter turn first.
dd::DD sine(double x);
dd::DD cosine(double x);

// The extended value rounded to float once (not through a double).
float round_to_float(dd::DD v);

// The float results of the series for finite x: sin x and cos x correctly rounded.
float sine_float(float x);
float cosine_float(float x);

}  // namespace scr::pmath::series
