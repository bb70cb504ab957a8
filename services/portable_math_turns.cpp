// Payne and Hanek's reduction for float angles from 2^16 on, in 64-bit integers: exact where the
// double reduction would lose the remainder's bits.
#include "services/portable_math_turns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/quarter_turns.h"

namespace scr::pmath::detail {

namespace {

constexpr double kPiOver32 = 0x1.921fb54442d18p-4;  // within 2^-54 of it, relatively

// 2/pi's digits after a word of zeros, the digits before the binary point, where the windows
// of the smallest angles here begin.
constexpr std::array<uint32_t, 41> kDigits = [] {
  std::array<uint32_t, 41> d{};
  for (std::size_t i = 0; i < kTwoOverPiBits.size(); ++i) d[i + 1] = kTwoOverPiBits[i];
  return d;
}();

// 128 digits from digit `first` (-32 < first < 1152) as four limbs, least significant first.
std::array<uint32_t, 4> window(int first) {
  const auto word = static_cast<std::size_t>((first + 32) / 32);
  const int shift = (first + 32) % 32;
  std::array<uint32_t, 4> w{};
  for (std::size_t i = 0; i < 4; ++i) {
    const uint64_t pair = (uint64_t{kDigits[word + 3 - i]} << 32) | kDigits[word + 4 - i];
    w[i] = static_cast<uint32_t>(pair >> (32 - shift));
  }
  return w;
}

}  // namespace

// a = m 2^e with m a 24-bit integer and e from -7 to 104, and a * 32/pi is the sum over the
// digits c_k of 2/pi (c_0 worth 1/2) of m c_k 2^(e+3-k). The digits before `first` = e - 2
// give multiples of 64 steps, whole turns, which drop out; 128 digits from there, times m,
// give the steps to 122 binary places, short by less than 2^24 * 2^-122 = 2^-98 steps for the
// digits after them. The product is needed only modulo 2^128 (64 steps).
SixtyFourths reduce_large(float a) {
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int e = static_cast<int>(bits >> 23) - 150;
  const int first = e - 2;

  const std::array<uint32_t, 4> digits = window(first);
  std::array<uint32_t, 4> product{};  // least significant limb first
  uint64_t carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const uint64_t t = uint64_t{m} * digits[i] + carry;
    product[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  const uint64_t low = product[0] | (uint64_t{product[1]} << 32);
  const uint64_t high = product[2] | (uint64_t{product[3]} << 32);
  // Bits 122 to 127: whole steps. Bits 58 to 121: the first 64 places of the fraction, read
  // as a signed number so that a fraction of a half or more is the next step minus a rest.
  const uint64_t places = (low >> 58) | (high << 6);
  const int index = static_cast<int>((high >> 58) + (places >> 63)) & 63;
  const auto fraction_high = static_cast<int64_t>(places);  // modulo 2^64, as C++20 defines
  // The next 53 places (exact as a double), and the 11 after them dropped: less than 2^-117.
  const auto fraction_low = static_cast<int64_t>((low << 6) >> 11);
  // fraction_high converts exactly below 2^53; above, it rounds once but fraction_low is then
  // under 2^-53 of the sum. Either way the sum is within 2^-52 of the fraction, relatively,
  // and 2^-116 absolutely (where a fraction_high of -1 cancels most of fraction_low). Times
  // pi/32 rounded, and rounded again: 4.001 * 2^-53 relatively at most, and the 2^-98 steps of
  // the digits left out, 2^-101 absolutely.
  const double steps =
      static_cast<double>(fraction_high) * 0x1p-64 + static_cast<double>(fraction_low) * 0x1p-117;
  return {index, steps * kPiOver32};
}

}  // namespace scr::pmath::detail
