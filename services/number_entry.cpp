#include "services/number_entry.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "services/decimal_float.h"
#include "services/decimal_scan.h"
#include "services/text_scan.h"

namespace scr {

namespace {

constexpr std::size_t kLongestLine = 80;  // one screen row

}  // namespace

std::optional<float> parse_number_entry(std::string_view line) {
  if (line.size() > kLongestLine) return std::nullopt;
  constexpr DecimalForm kForm{DecimalForm::Sign::PlusOrMinus, DecimalForm::Exponent::EOrD};
  std::optional<DecimalParts> parts = scan_decimal(trim(line), kForm);
  if (!parts) return std::nullopt;

  // The digits alone are converted; the sign goes on last, a zero's too.
  const bool negative = parts->negative;
  parts->negative = false;
  const auto [parsed, error] = parse_decimal_float(c_notation(*parts));
  float value = parsed;
  if (error == std::errc::result_out_of_range) {
    // Too small to show is zero; too big for single precision is no number at all. The value
    // is 0.ddd x 10^order with the first non-zero digit leading.
    const std::string digits = std::string(parts->whole) + std::string(parts->fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? -0.0f : 0.0f;
    long order = static_cast<long>(parts->whole.size()) - static_cast<long>(first);
    long e = 0;
    for (const char ch : parts->exponent) e = std::min(e * 10 + (ch - '0'), 1'000'000L);
    order += parts->exponent_negative ? -e : e;
    if (order > 0) return std::nullopt;
    value = 0;
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace scr
