// Small pieces every line reader here uses: blanks (a space or a tab, as every line this system
// reads separates its words), digits, and a line without the blanks at its ends.
#pragma once

#include <string_view>

namespace scr {

constexpr bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}

constexpr bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

// `text` without the blanks at either end.
constexpr std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace scr
