#include "services/quarter_turns.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace scr::pmath {
namespace {

using dd::DD;

// pi/2 as the sum of three doubles, 159 bits.
constexpr double kHalfPi1 = 0x1.921fb54442d18p+0;
constexpr double kHalfPi2 = 0x1.1a62633145c07p-54;
constexpr double kHalfPi3 = -0x1.f1976b7ed8fbcp-110;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Below this the multiple of pi/2 is subtracted in extended precision; above it the product
// with 2/pi is formed exactly from 2/pi's binary digits instead.
constexpr double kLargeAngle = 0x1p26;

// 32 digits of 2/pi starting at digit `first` (digit 0 is the one worth 1/2).
uint32_t two_over_pi_digits(int first) {
  const auto word = static_cast<std::size_t>(first / 32);
  const int shift = first % 32;
  if (shift == 0) return kTwoOverPiBits[word];
  return (kTwoOverPiBits[word] << shift) | (kTwoOverPiBits[word + 1] >> (32 - shift));
}

QuarterTurns reduce_moderate(double x) {
  const double k = std::nearbyint(x * kTwoOverPi);
  const DD p1 = dd::two_prod(k, kHalfPi1);
  DD r = dd::two_sum(x, -p1.hi);
  r = dd::add(r, -p1.lo);
  r = dd::sub(r, dd::two_prod(k, kHalfPi2));
  r = dd::add(r, -(k * kHalfPi3));
  return {static_cast<int>(static_cast<int64_t>(k) & 3), r};
}

// Payne and Hanek's reduction: x = m 2^q with m a 53-bit integer, and x * 2/pi modulo 4 needs
// only the digits of 2/pi from about q on; the product of m with a 192-digit window of them is
// formed exactly in 32-bit limbs. Its bits above the binary point give the quadrant, those
// below it the fraction of a quarter turn.
QuarterTurns reduce_large(double x) {
  constexpr int kWindowLimbs = 6, kWindowBits = 32 * kWindowLimbs;
  const uint64_t bits = dd::bits_of(std::fabs(x));
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int q = static_cast<int>(bits >> 52) - 1075;
  // Digits before `first` contribute multiples of 4 to m 2^q * 2/pi, which drop out.
  const int first = q > 2 ? q - 2 : 0;
  const int point = kWindowBits + first - q;  // the product's binary point, in bits

  std::array<uint32_t, kWindowLimbs> window{};  // least significant limb first
  for (int i = 0; i < kWindowLimbs; ++i) {
    window[static_cast<std::size_t>(kWindowLimbs - 1 - i)] = two_over_pi_digits(first + 32 * i);
  }
  const std::array<uint32_t, 2> factor = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
  std::array<uint32_t, kWindowLimbs + 2> product{};
  for (std::size_t i = 0; i < factor.size(); ++i) {
    uint64_t carry = 0;
    for (std::size_t j = 0; j < window.size(); ++j) {
      const uint64_t t = uint64_t{factor[i]} * window[j] + product[i + j] + carry;
      product[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    product[i + window.size()] = static_cast<uint32_t>(carry);
  }
  const auto bit = [&](int i) {
    return (product[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1;
  };
  // `bits` below the point from `top` down, as an integer.
  const auto digits = [&](int top, int count) {
    uint64_t v = 0;
    for (int i = top - 1; i >= top - count; --i) v = (v << 1) | bit(i);
    return static_cast<double>(v);
  };
  int quadrant = static_cast<int>(bit(point) | (bit(point + 1) << 1));
  // The fraction to 150 bits, in three exactly representable pieces of 50.
  DD fraction =
      dd::two_sum(std::ldexp(digits(point, 50), -50), std::ldexp(digits(point - 50, 50), -100));
  fraction = dd::add(fraction, std::ldexp(digits(point - 100, 50), -150));
  if (fraction.hi >= 0.5) {
    fraction = dd::add(fraction, -1.0);
    quadrant = (quadrant + 1) & 3;
  }
  DD rest = dd::mul(fraction, DD{kHalfPi1, kHalfPi2});
  if (x < 0) {
    rest = dd::neg(rest);
    quadrant = (4 - quadrant) & 3;
  }
  return {quadrant, rest};
}

}  // namespace

QuarterTurns reduce_quarter_turns(double x) {
  if (std::fabs(x) <= 0x1.921fb54442d18p-1) return {0, {x, 0}};  // within pi/4
  return std::fabs(x) < kLargeAngle ? reduce_moderate(x) : reduce_large(x);
}

}  // namespace scr::pmath
