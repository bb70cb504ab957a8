#include "services/number_entry.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "services/decimal_float.h"

namespace scr {

namespace {

constexpr std::size_t kLongestLine = 80;  // one screen row

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}
bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view take_digits(std::string_view s, std::size_t& at) {
  const std::size_t start = at;
  while (at < s.size() && is_digit(s[at])) ++at;
  return s.substr(start, at - start);
}

}  // namespace

std::optional<float> parse_number_entry(std::string_view line) {
  if (line.size() > kLongestLine) return std::nullopt;
  const std::string_view s = trim(line);

  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  const std::string_view whole = take_digits(s, at);
  std::string_view fraction;
  if (at < s.size() && s[at] == '.') fraction = take_digits(s, ++at);
  if (whole.empty() && fraction.empty()) return std::nullopt;

  bool exponent_negative = false;
  std::string_view exponent;
  if (at < s.size() && (s[at] == 'E' || s[at] == 'e' || s[at] == 'D' || s[at] == 'd')) {
    ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) exponent_negative = s[at++] == '-';
    exponent = take_digits(s, at);
    if (exponent.empty()) return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;

  // The converter wants no leading "+" and "e" for the exponent; the sign is applied after.
  std::string normal;
  normal.reserve(s.size() + 2);
  normal.append(whole).append(1, '.').append(fraction);
  if (!exponent.empty()) normal.append(exponent_negative ? "e-" : "e").append(exponent);

  const auto [parsed, error] = parse_decimal_float(normal);
  float value = parsed;
  if (error == std::errc::result_out_of_range) {
    // Too small to show is zero; too big for single precision is no number at all. The value
    // is 0.ddd x 10^order with the first non-zero digit leading.
    const std::string digits = std::string(whole) + std::string(fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? -0.0f : 0.0f;
    long order = static_cast<long>(whole.size()) - static_cast<long>(first);
    long e = 0;
    for (const char ch : exponent) e = std::min(e * 10 + (ch - '0'), 1'000'000L);
    order += exponent_negative ? -e : e;
    if (order > 0) return std::nullopt;
    value = 0;
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace scr
