// Decimal text ("-12.5", "3e-2") to the nearest single-precision value. std::from_chars does
// this natively, but the browser build's standard library has no floating-point from_chars;
// this one is the same on both, so both builds read every number alike.
#pragma once

#include <string_view>
#include <system_error>

namespace scr {

struct DecimalFloat {
  float value = 0;
  // invalid_argument unless the whole text is [-]digits[.digits][(e|E)[+|-]digits] with at
  // least one digit before the exponent; result_out_of_range when the value is too big for
  // single precision or too small to be anything but zero (value is 0 then).
  std::errc error = std::errc();
};

DecimalFloat parse_decimal_float(std::string_view text);

}  // namespace scr
