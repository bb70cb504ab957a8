// Decimal numbers as people write them: digits with an optional point and fraction, and, where a
// reader takes them, a sign and an exponent. Each reader names the form it takes (the command
// line takes a minus sign only, number entry also takes BASIC's D exponent); none takes blanks,
// hexadecimal, "inf" or "nan", which the C library's converters would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scr {

struct DecimalForm {
  enum class Sign { None, Minus, PlusOrMinus };
  enum class Exponent { None, E, EOrD };  // E: "e" or "E"; EOrD: also "d" or "D"
  Sign sign = Sign::None;
  Exponent exponent = Exponent::None;
};

// The parts of a number of some form, as views into its text.
struct DecimalParts {
  bool negative = false;
  std::string_view whole;     // digits before the point
  std::string_view fraction;  // digits after it; at least one digit in the two
  bool exponent_negative = false;
  std::string_view exponent;  // its digits; empty without an exponent
};

// The parts when the whole of `text` is a number of `form`; nullopt otherwise.
std::optional<DecimalParts> scan_decimal(std::string_view text, DecimalForm form);

// The number in the C library's own notation ("-12.5e-3"), for its converters.
std::string c_notation(const DecimalParts& parts);

// The value of a number of `form`, rounded once to double: beyond the range it is infinite,
// below it 0 or subnormal; the caller's range check decides about those.
std::optional<double> decimal_double(std::string_view text, DecimalForm form);

}  // namespace scr
