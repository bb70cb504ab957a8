/*
 * Checks decimal text against the form its reader allows and turns it into a double. scan_decimal
 * walks the text once from left to right and cuts it into views, c_notation joins those into a
 * string strtod can read, and decimal_double chains the two. The views own nothing, so the text
 * must outlive the parts.
 */
#include "services/decimal_scan.h"

#include <cstdlib>

#include "services/text_scan.h"

namespace scr {

namespace {

std::string_view take_digits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return text.substr(start, at - start);
}

bool is_sign(char ch, DecimalForm::Sign sign) {
  switch (sign) {
    case DecimalForm::Sign::None:
      return false;
    case DecimalForm::Sign::Minus:
      return ch == '-';
    case DecimalForm::Sign::PlusOrMinus:
      return ch == '-' || ch == '+';
  }
  return false;
}

bool is_exponent_mark(char ch, DecimalForm::Exponent exponent) {
  const bool e = ch == 'e' || ch == 'E';
  const bool d = ch == 'd' || ch == 'D';
  switch (exponent) {
    case DecimalForm::Exponent::None:
      return false;
    case DecimalForm::Exponent::E:
      return e;
    case DecimalForm::Exponent::EOrD:
      return e || d;
  }
  return false;
}

}  // namespace

std::optional<DecimalParts> scan_decimal(std::string_view text, DecimalForm form) {
  DecimalParts parts;
  std::size_t at = 0;
  if (at < text.size() && is_sign(text[at], form.sign)) parts.negative = text[at++] == '-';
  parts.whole = take_digits(text, at);
  // Steps over the point before taking digits, so "5." and ".5" both pass, while a lone "." leaves
  // both parts empty and fails below.
  if (at < text.size() && text[at] == '.') parts.fraction = take_digits(text, ++at);
  if (parts.whole.empty() && parts.fraction.empty()) return std::nullopt;
  if (at < text.size() && is_exponent_mark(text[at], form.exponent)) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      parts.exponent_negative = text[at++] == '-';
    }
    parts.exponent = take_digits(text, at);
    if (parts.exponent.empty()) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return parts;
}

std::string c_notation(const DecimalParts& parts) {
  std::string text;
  // The 4 covers what is not a digit: the minus, the point and "e-".
  text.reserve(parts.whole.size() + parts.fraction.size() + parts.exponent.size() + 4);
  if (parts.negative) text += '-';
  text.append(parts.whole).append(1, '.').append(parts.fraction);
  // The mark becomes "e" whichever letter the text had, because strtod does not read a D exponent:
  // "1D3" turns into "1.e3".
  if (!parts.exponent.empty())
    text.append(parts.exponent_negative ? "e-" : "e").append(parts.exponent);
  return text;
}

std::optional<double> decimal_double(std::string_view text, DecimalForm form) {
  const std::optional<DecimalParts> parts = scan_decimal(text, form);
  if (!parts) return std::nullopt;
  return std::strtod(c_notation(*parts).c_str(), nullptr);
}

}  // namespace scr
