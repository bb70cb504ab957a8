// Reading the number typed at an input_value prompt.
#pragma once

#include <optional>
#include <string_view>

namespace scr {

// One decimal number with optional blanks around it: optional sign, digits with an optional
// decimal point, optional exponent (E or D, optional sign, digits). Empty, malformed, longer
// than a screen row (80 characters) or beyond single precision: no value.
std::optional<float> parse_number_entry(std::string_view line);

}  // namespace scr
