#include "services/decimal_float.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "services/decimal_scan.h"

namespace scr {

DecimalFloat parse_decimal_float(std::string_view text) {
  // The shape from_chars accepts in its general format.
  constexpr DecimalForm kForm{DecimalForm::Sign::Minus, DecimalForm::Exponent::E};
  if (!scan_decimal(text, kForm)) return {0, std::errc::invalid_argument};
  const std::string s(text);
  errno = 0;
  // Straight to single precision: through a double, some values would round twice.
  const float value = std::strtof(s.c_str(), nullptr);
  // A subnormal result also sets ERANGE, but it is a value.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) {
    return {0, std::errc::result_out_of_range};
  }
  return {value, std::errc()};
}

}  // namespace scr
