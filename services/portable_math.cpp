// Sine, cosine and tangent reduce the angle to a quarter turn and sum Taylor series; arctangent
// halves its argument until a short series suffices; pow is exp(y log x) with the logarithm
// from the atanh series. Everything runs in double-double, so the one rounding at the end is
// the only one that matters. The series are longer than minimax polynomials would be, but
// their coefficients follow from exact arithmetic here rather than from a fitting tool.
// The float sine and cosine try a faster way first (portable_math_float.cpp).
#include "services/portable_math.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "services/double_double.h"
#include "services/portable_math_series.h"
#include "services/quarter_turns.h"

namespace scr::pmath {
namespace {

using dd::DD;
using series::cosine_series;
using series::horner;
using series::kHalfPi;
using series::sine_series;

constexpr double kLn2Part1 = 0x1.62e42fefa39efp-1;
constexpr double kLn2Part2 = 0x1.abc9e3b39803fp-56;
constexpr double kLn2Part3 = 0x1.7b57a079a1934p-111;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Below these |x| the first term of the series is the correctly rounded result.
constexpr double kTinyAngle = 0x1p-27;

// 1 / n! for n < 24: exp(r) for |r| <= ln(2)/2 to below 2^-110.
constexpr std::array<DD, 24> kExpSeries = [] {
  std::array<DD, 24> c{};
  c[0] = {1, 0};
  for (std::size_t n = 1; n < c.size(); ++n) {
    c[n] = dd::div(c[n - 1], DD{static_cast<double>(n), 0});
  }
  return c;
}();

// sign^i / (2i + 1) for i < count: arctangent (sign -1) and atanh (sign +1) series.
template <int count>
constexpr std::array<DD, count> inverse_odd_numbers(double sign) {
  std::array<DD, count> c{};
  for (int i = 0; i < count; ++i) {
    const DD term = dd::div(DD{1, 0}, DD{static_cast<double>(2 * i + 1), 0});
    c[static_cast<std::size_t>(i)] = (i % 2 == 1 && sign < 0) ? dd::neg(term) : term;
  }
  return c;
}

// Arctangent's series after halving the argument to |t| <= 1/8: t^38 / 39 is below 2^-119.
constexpr auto kArctanSeries = inverse_odd_numbers<19>(-1);
// atanh's series for |u| <= (sqrt 2 - 1) / (sqrt 2 + 1): u^44 / 45 is below 2^-117.
constexpr auto kAtanhSeries = inverse_odd_numbers<22>(1);

// Natural logarithm of a positive finite x: x = m 2^e with m within [1/sqrt 2, sqrt 2], and
// log m = 2 atanh((m - 1) / (m + 1)).
DD logarithm(double x) {
  int e = 0;
  if (x < std::numeric_limits<double>::min()) {  // subnormal: make it normal first
    x *= 0x1p54;
    e = -54;
  }
  const uint64_t bits = dd::bits_of(x);
  e += static_cast<int>(bits >> 52) - 1023;
  double m = dd::from_bits((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  if (m > 0x1.6a09e667f3bcdp+0) {  // sqrt 2
    m *= 0.5;
    ++e;
  }
  const DD u = dd::div(DD{m - 1, 0}, dd::two_sum(m, 1));  // m - 1 is exact here
  const DD log_m = dd::mul(dd::mul(u, horner(dd::mul(u, u), kAtanhSeries)), 2.0);
  const auto fe = static_cast<double>(e);
  DD e_ln2 = dd::two_prod(fe, kLn2Part1);
  e_ln2 = dd::add(e_ln2, dd::two_prod(fe, kLn2Part2));
  return dd::add(e_ln2, log_m);
}

// exp(t) for |t| < 746, as a value within [1/sqrt 2, sqrt 2] and a power of two.
struct Scaled {
  DD value;
  int exponent;
};
Scaled exponential(DD t) {
  const double k = std::nearbyint(t.hi * 0x1.71547652b82fep+0);  // t / ln 2
  DD r = dd::sub(t, dd::two_prod(k, kLn2Part1));
  r = dd::sub(r, dd::two_prod(k, kLn2Part2));
  r = dd::add(r, -(k * kLn2Part3));
  return {horner(r, kExpSeries), static_cast<int>(k)};
}

double power_of_two(int e) {  // for -1022 <= e <= 1023
  return dd::from_bits(static_cast<uint64_t>(e + 1023) << 52);
}

// v 2^e rounded once: exact scaling in normal range, one rounding into the subnormals, and
// infinity past the largest double.
double scale(double v, int e) {
  if (e > 1023) return v * power_of_two(1023) * power_of_two(e - 1023);
  if (e < -1021) return v * power_of_two(e + 64) * power_of_two(-64);
  return v * power_of_two(e);
}

bool is_odd_integer(double y) {
  // Above 2^53 every double is even; y / 2 is exact.
  return std::fabs(y) < 0x1p53 && std::trunc(y) == y && std::trunc(y * 0.5) != y * 0.5;
}

}  // namespace

namespace series {

DD sine(double x) {
  if (std::fabs(x) < kTinyAngle) return {x, 0};
  const QuarterTurns t = reduce_quarter_turns(x);
  switch (t.quadrant) {
    case 0:
      return sine_series(t.rest);
    case 1:
      return cosine_series(t.rest);
    case 2:
      return dd::neg(sine_series(t.rest));
    default:
      return dd::neg(cosine_series(t.rest));
  }
}

DD cosine(double x) {
  if (std::fabs(x) < kTinyAngle) return {1, 0};
  const QuarterTurns t = reduce_quarter_turns(x);
  switch (t.quadrant) {
    case 0:
      return cosine_series(t.rest);
    case 1:
      return dd::neg(sine_series(t.rest));
    case 2:
      return dd::neg(cosine_series(t.rest));
    default:
      return sine_series(t.rest);
  }
}

// Rounding the high part alone is right unless it lies exactly halfway between two floats;
// then the low part says which side the value is on.
float round_to_float(DD v) {
  const auto f = static_cast<float>(v.hi);
  const double back = f;
  if (back == v.hi || v.lo == 0) return f;
  const float other = std::nextafter(f, v.hi > back ? std::numeric_limits<float>::infinity()
                                                    : -std::numeric_limits<float>::infinity());
  const double halfway = (back + static_cast<double>(other)) / 2;  // exact: 25 bits
  if (v.hi != halfway) return f;
  return (v.lo > 0) == (static_cast<double>(other) > back) ? other : f;
}

float sine_float(float x) {
  return round_to_float(sine(x));
}

float cosine_float(float x) {
  return round_to_float(cosine(x));
}

}  // namespace series

double sin(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN for infinities, and NaN stays NaN
  return series::sine(x).hi;
}

double cos(double x) {
  if (!std::isfinite(x)) return x - x;
  return series::cosine(x).hi;
}

double tan(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < kTinyAngle) return x;
  const QuarterTurns t = reduce_quarter_turns(x);
  const DD s = sine_series(t.rest), c = cosine_series(t.rest);
  // The remainder is never exactly 0 for x != 0 (pi/2 is irrational), so neither divisor is.
  return (t.quadrant % 2 == 0 ? dd::div(s, c) : dd::neg(dd::div(c, s))).hi;
}

double atan(double x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(x);
  if (a < kTinyAngle) return x;
  // atan x = pi/2 - 1/x - ...: past 2^100 that is pi/2 rounded (this also covers infinity).
  if (a > 0x1p100) return std::copysign(kHalfPi.hi, x);
  const bool inverted = a > 1;  // atan a = pi/2 - atan(1/a)
  DD t = inverted ? dd::div(DD{1, 0}, DD{a, 0}) : DD{a, 0};
  // atan t = 2 atan(t / (1 + sqrt(1 + t^2))); at most three halvings from 1 reach 1/8.
  double factor = 1;
  while (t.hi > 0.125) {
    t = dd::div(t, dd::add(dd::sqrt(dd::add(dd::mul(t, t), 1.0)), 1.0));
    factor *= 2;
  }
  DD result = dd::mul(dd::mul(t, horner(dd::mul(t, t), kArctanSeries)), factor);
  if (inverted) result = dd::sub(kHalfPi, result);
  return std::copysign(result.hi, x);
}

namespace {

// x^y where either is NaN or infinite, x is 0 or 1, or y is 0: the values C's pow gives them.
// Nothing for the rest, finite x other than 0 and 1 with finite y other than 0.
std::optional<double> special_pow(double x, double y) {
  if (y == 0 || x == 1) return 1;  // even when the other is NaN
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool odd = is_odd_integer(y);
  if (std::isinf(y)) {
    const double a = std::fabs(x);
    if (a == 1) return 1;
    return (a > 1) == (y > 0) ? kInfinity : 0.0;
  }
  if (x == 0) {
    if (y < 0) return odd ? 1 / x : kInfinity;
    return odd ? x : 0.0;
  }
  if (std::isinf(x)) {
    const double magnitude = y > 0 ? kInfinity : 0.0;
    return x < 0 && odd ? -magnitude : magnitude;
  }
  return std::nullopt;
}

// sign * x^y for x > 0 and finite y != 0 (x is 1 only where it was -1).
double signed_pow(double sign, double x, double y) {
  const DD log_x = logarithm(x);
  if (log_x.hi == 0) return sign;  // x was -1
  // exp(709.79) passes the largest double; exp(-745.2) is below half the smallest subnormal.
  // The rough product decides the far cases first, so that the exact one cannot overflow.
  const double rough = log_x.hi * y;
  if (rough > 710) return sign * kInfinity;
  if (rough < -746) return sign * 0.0;
  const DD t = dd::mul(log_x, y);
  if (t.hi > 709.8) return sign * kInfinity;
  if (t.hi < -745.2) return sign * 0.0;
  const Scaled e = exponential(t);
  return sign * scale(e.value.hi, e.exponent);
}

}  // namespace

double pow(double x, double y) {
  if (const std::optional<double> special = special_pow(x, y)) return *special;
  if (x > 0) return signed_pow(1, x, y);
  // A negative number has a real power only for a whole exponent, negative for an odd one.
  if (std::trunc(y) != y) return std::numeric_limits<double>::quiet_NaN();
  return signed_pow(is_odd_integer(y) ? -1 : 1, -x, y);
}

}  // namespace scr::pmath
