// The free number format of print_number.
#pragma once

#include <cstdint>
#include <string>

namespace scr {

// A blank (or "-"), the digits, one blank: " 100 ", "-7 ".
std::string format_number(int16_t value);
// Seven significant digits, rounded on the eighth digit of the exact decimal expansion
// (5 or more rounds up), trailing zeros dropped, plain or with an exponent: " .5 ",
// "-2.5 ", " 1.234568E+07 ", " 1.2E-07 ".
std::string format_number(float value);

}  // namespace scr
