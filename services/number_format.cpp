#include "services/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace scr {

namespace {

constexpr int kSignificant = 7;
constexpr uint32_t kLimbBase = 1'000'000'000;

// The leading decimal digits of a positive value (at least the first eight, exactly as in its
// full expansion, never rounded) and the position of the decimal point: value = 0.digits x 10^e.
struct Digits {
  std::array<char, 48> text{};
  int count = 0;
  int point = 0;
};

void append_decimal(Digits& d, uint32_t n, bool pad_to_nine) {
  char buffer[10];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  const int length = static_cast<int>(result.ptr - buffer);
  if (pad_to_nine) {
    for (int i = length; i < 9; ++i) d.text[static_cast<std::size_t>(d.count++)] = '0';
  }
  std::memcpy(d.text.data() + d.count, buffer, static_cast<std::size_t>(length));
  d.count += length;
}

// Integers below 2^24, the common case for the programs' readouts: no big arithmetic needed.
Digits small_integer_digits(uint32_t n) {
  Digits d;
  append_decimal(d, n, false);
  d.point = d.count;
  return d;
}

// Every finite float is m x 2^k with an integer m below 2^24, and its decimal expansion is
// finite: m x 2^k for k >= 0, or m x 5^-k / 10^-k for k < 0. The integer part is built exactly
// in base 10^9 limbs, so no digit is ever rounded before the seven-digit rule sees it.
Digits exact_digits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // std::bit_cast is missing from the browser build
  const uint32_t exponent_field = (bits >> 23) & 0xFF;
  uint32_t m = bits & 0x7FFFFF;
  int k = -149;
  if (exponent_field != 0) {
    m |= 0x800000;
    k = static_cast<int>(exponent_field) - 150;
  }
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  k += zeros;

  // Little-endian limbs; 2^104 x 2^24 and 5^149 x 2^24 both need fewer than 14 limbs.
  std::array<uint32_t, 16> limbs{m % kLimbBase, m / kLimbBase};
  int used = limbs[1] != 0 ? 2 : 1;
  auto multiply = [&](uint64_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const uint64_t p = limbs[static_cast<std::size_t>(i)] * factor + carry;
      limbs[static_cast<std::size_t>(i)] = static_cast<uint32_t>(p % kLimbBase);
      carry = p / kLimbBase;
    }
    while (carry != 0) {
      limbs[static_cast<std::size_t>(used++)] = static_cast<uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  };
  if (k >= 0) {
    for (int left = k; left > 0; left -= 32) multiply(uint64_t{1} << std::min(left, 32));
  } else {
    constexpr uint64_t kFivePow13 = 1'220'703'125;
    int left = -k;
    for (; left >= 13; left -= 13) multiply(kFivePow13);
    uint64_t rest = 1;
    for (; left > 0; --left) rest *= 5;
    if (rest != 1) multiply(rest);
  }

  Digits d;
  append_decimal(d, limbs[static_cast<std::size_t>(used - 1)], false);
  // Two more limbs give at least 19 digits, more than the rule needs.
  for (int i = used - 2; i >= 0 && i >= used - 3; --i) {
    append_decimal(d, limbs[static_cast<std::size_t>(i)], true);
  }
  const int all_digits = d.count + 9 * std::max(used - 3, 0);
  d.point = k >= 0 ? all_digits : all_digits + k;
  return d;
}

// The seven significant digits kept, with trailing zeros dropped (at least one digit left), and
// the place of the decimal point as in Digits.
struct Significant {
  std::array<char, kSignificant> kept;
  int count = kSignificant;
  int point = 0;

  std::string_view digits() const { return {kept.data(), static_cast<std::size_t>(count)}; }
};

// Rounded up when the eighth digit is 5 or more.
Significant round_to_significant(const Digits& exact) {
  Significant s;
  for (int i = 0; i < kSignificant; ++i) {
    s.kept[static_cast<std::size_t>(i)] =
        i < exact.count ? exact.text[static_cast<std::size_t>(i)] : '0';
  }
  s.point = exact.point;
  if (exact.count > kSignificant && exact.text[kSignificant] >= '5') {
    int i = kSignificant - 1;
    while (i >= 0 && s.kept[static_cast<std::size_t>(i)] == '9')
      s.kept[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++s.kept[static_cast<std::size_t>(i)];
    } else {  // 9999999.5 and the like: all nines carry into a new leading digit
      s.kept[0] = '1';
      ++s.point;
    }
  }
  while (s.count > 1 && s.kept[static_cast<std::size_t>(s.count - 1)] == '0') --s.count;
  return s;
}

void append_plain(std::string& out, const Significant& s) {
  const std::string_view digits = s.digits();
  if (s.point <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-s.point), '0');
    out += digits;
  } else if (s.count <= s.point) {
    out += digits;
    out.append(static_cast<std::size_t>(s.point - s.count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(s.point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(s.point));
  }
}

// One digit before the point and an exponent of at least two digits.
void append_with_exponent(std::string& out, const Significant& s) {
  const std::string_view digits = s.digits();
  out += digits[0];
  if (s.count > 1) {
    out += '.';
    out += digits.substr(1);
  }
  const int exponent = s.point - 1;
  out += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// Seven significant digits, then written plainly where that needs no more than seven digits on
// either side of the point, else with an exponent.
std::string compose(bool negative, const Digits& exact) {
  const Significant s = round_to_significant(exact);
  std::string out(1, negative ? '-' : ' ');
  if (s.point <= kSignificant && s.count - s.point <= kSignificant)
    append_plain(out, s);
  else
    append_with_exponent(out, s);
  out += ' ';
  return out;
}

}  // namespace

std::string format_number(int16_t value) {
  const int wide = value;  // -32768 has no 16-bit negation
  std::string out(1, wide < 0 ? '-' : ' ');
  out += std::to_string(wide < 0 ? -wide : wide);
  out += ' ';
  return out;
}

std::string format_number(float value) {
  // No program makes these, but a bad value must still print rather than crash.
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  if (value == 0) return " 0 ";
  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  if (magnitude < 16777216.0f && magnitude == std::trunc(magnitude)) {
    return compose(negative, small_integer_digits(static_cast<uint32_t>(magnitude)));
  }
  return compose(negative, exact_digits(magnitude));
}

}  // namespace scr
