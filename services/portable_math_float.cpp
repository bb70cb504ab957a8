// The float sine and cosine: the angle in steps of pi/32 (portable_math_turns.h), a table of
// sin(j pi/32) worked out from the series at compile time, and short Taylor polynomials for
// the rest, |r| < 0.0491, in double:
//   sin(j pi/32 + r) = S + (S (cos r - 1) + C sin r), S = sin(j pi/32), C = cos(j pi/32);
// the cosine is the sine a quarter turn on. Only + - * /, each rounded on its own, so the
// estimate is the same bits on every target, and so is the decision to fall back.
//
// Its error, in units of u = 2^-53 of the exact value V (r* the exact rest), term by term:
// - |r*| < 1.001 |V|: either j is a multiple of 32 and V = +-sin r*, or the angle lies at least
//   pi/32 - 0.0491 from every multiple of pi, so |V| > 0.04906 > |r*| / 1.001. Likewise
//   |S| < 2.01 |V| when S is not 0 (at worst j = 1: sin(pi/32) against 0.04906).
// - the rest's own error (kRestRelativeError and kRestAbsoluteError; sin is 1-Lipschitz):
//   4.006 u |V| + 2^-101.
// - the table, each entry within u of its value plus 2^-102 from the series:
//   u (|S| + |sin r|) <= (2.01 + 1.002) u |V|, plus 2^-101; nothing when j is a multiple of 32
//   (S = 0 and C = +-1, or the other way round, exactly).
// - Taylor's remainders, alternating and decreasing: |r|^9/9! < 0.839 u |r| for the sine and
//   |r|^10/10! < 2^-65 for the cosine, so 0.842 u |V| together.
// - the coefficients rounded to double: below 0.001 u |V| (the cosine's first is exact, the
//   sine's multiplies r^3 < 0.0025 |r|, and the later ones far less).
// - the evaluation, one rounding at a time: sin r to 1.002 u |r| (1.004 u |V|), cos r - 1 (at
//   most 0.00121) to 3.02 u of it (times |S|: 0.0073 u |V|); the products S (cos r - 1) and
//   C sin r, their sum and the last sum add 0.0024, 1.004, 1.006 and 1.001 u |V|; 4.025 u |V|
//   in all.
// Sum: 11.9 u |V| + 2^-100, below kProvenRelativeError and kProvenAbsoluteError.
#include "services/portable_math_float.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "services/portable_math.h"
#include "services/portable_math_series.h"
#include "services/portable_math_turns.h"

namespace scr::pmath {
namespace fast {
namespace {

// The estimate's error as reported: 2^-48 = 32 u is more than the proven 12.2 u (taken relative
// to the estimate instead of the exact value) with the rounding of this bound and of the two
// ends of the interval (2 u each); 2^-96 likewise covers the absolute part 16 times over.
constexpr double kRelativeError = 0x1p-48;
constexpr double kAbsoluteError = 0x1p-96;
static_assert(kRelativeError > 2 * kProvenRelativeError + 4 * 0x1p-53);
static_assert(kAbsoluteError >= 16 * kProvenAbsoluteError);

// sin(j pi/32) for j = 0 .. 63, each the series' double-double value rounded to double. The
// angles up to a quarter turn come from the series within pi/4 (sin(j pi/32) is cos((16 - j)
// pi/32)); the rest follow by symmetry, with sin 0 and sin pi both +0.
constexpr std::array<double, 64> kSines = [] {
  std::array<double, 64> t{};
  for (int j = 0; j <= 16; ++j) {
    const double v = j <= 8 ? series::sine_series(dd::mul(series::kHalfPi, j / 16.0)).hi
                            : series::cosine_series(dd::mul(series::kHalfPi, (16 - j) / 16.0)).hi;
    t[static_cast<std::size_t>(j)] = v;
    t[static_cast<std::size_t>(32 - j)] = v;
  }
  for (std::size_t j = 33; j < 64; ++j) t[j] = -t[j - 32];
  return t;
}();

// 1/n! rounded, with alternating signs: sin r = r + r^3 (s1 + r^2 (s2 + r^2 s3)), and
// cos r - 1 = r^2 (c1 + r^2 (c2 + r^2 (c3 + r^2 c4))).
constexpr double kS1 = -1.0 / 6, kS2 = 1.0 / 120, kS3 = -1.0 / 5040;
constexpr double kC1 = -1.0 / 2, kC2 = 1.0 / 24, kC3 = -1.0 / 720, kC4 = 1.0 / 40320;

// sin(index pi/32 + rest).
Estimate sine_at(int index, double rest) {
  const double s = kSines[static_cast<std::size_t>(index & 63)];
  const double c = kSines[static_cast<std::size_t>((index + 16) & 63)];
  const double z = rest * rest;
  const double sin_rest = rest + rest * z * (kS1 + z * (kS2 + z * kS3));
  const double cos_rest_less_one = z * (kC1 + z * (kC2 + z * (kC3 + z * kC4)));
  const double value = s + (s * cos_rest_less_one + c * sin_rest);
  return {value, std::fabs(value) * kRelativeError + kAbsoluteError};
}

}  // namespace

Estimate sine(float x) {
  const SixtyFourths t = reduce_sixty_fourths(std::fabs(x));
  const Estimate e = sine_at(t.index, t.rest);
  return x < 0 ? Estimate{-e.value, e.error} : e;
}

Estimate cosine(float x) {
  const SixtyFourths t = reduce_sixty_fourths(std::fabs(x));
  return sine_at(t.index + 16, t.rest);
}

// Rounding to nearest is monotonic: if both ends of the interval round to one float, so does
// every value between them, the exact one among them.
std::optional<float> rounded(Estimate e) {
  const auto below = static_cast<float>(e.value - e.error);
  const auto above = static_cast<float>(e.value + e.error);
  if (below != above) return std::nullopt;
  return below;
}

}  // namespace fast

namespace {

// Below this the series' first term is the correctly rounded result, which the series return too.
constexpr float kTinyAngle = 0x1p-27f;

}  // namespace

float sin(float x) {
  if (!std::isfinite(x)) return x - x;  // NaN for infinities, and NaN stays NaN
  if (std::fabs(x) < kTinyAngle) return x;
  if (const auto f = fast::rounded(fast::sine(x))) return *f;
  return series::sine_float(x);
}

float cos(float x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < kTinyAngle) return 1;
  if (const auto f = fast::rounded(fast::cosine(x))) return *f;
  return series::cosine_float(x);
}

}  // namespace scr::pmath
