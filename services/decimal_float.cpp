#include "services/decimal_float.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace scr {

namespace {

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t at) {
  while (at < s.size() && is_digit(s[at])) ++at;
  return at;
}

// The shape from_chars accepts in its general format; strtof alone would also take blanks,
// "+", hexadecimal and "inf".
bool plain_decimal(std::string_view s) {
  std::size_t at = 0;
  if (at < s.size() && s[at] == '-') ++at;
  const std::size_t whole_start = at;
  at = skip_digits(s, at);
  std::size_t digits = at - whole_start;
  if (at < s.size() && s[at] == '.') {
    const std::size_t fraction_start = ++at;
    at = skip_digits(s, at);
    digits += at - fraction_start;
  }
  if (digits == 0) return false;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    const std::size_t exponent_start = at;
    at = skip_digits(s, at);
    if (at == exponent_start) return false;
  }
  return at == s.size();
}

}  // namespace

DecimalFloat parse_decimal_float(std::string_view text) {
  if (!plain_decimal(text)) return {0, std::errc::invalid_argument};
  const std::string s(text);
  errno = 0;
  const float value = std::strtof(s.c_str(), nullptr);
  // A subnormal result also sets ERANGE, but it is a value.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) {
    return {0, std::errc::result_out_of_range};
  }
  return {value, std::errc()};
}

}  // namespace scr
