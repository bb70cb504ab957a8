// Outside text (a script line, a command-line argument, a file name) as messages show it: a
// script or an argument must not be able to send escape sequences to the user's terminal, nor
// flood it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scr {

// Characters shown before the text is cut off and "…" follows.
inline constexpr std::size_t kMessageTextLimit = 80;

// The text with control characters and bytes that are not UTF-8 written as \n, \t, \r or \xNN,
// cut after kMessageTextLimit characters.
std::string escaped_for_message(std::string_view text);
// The same in single quotes: 'text'.
std::string quoted_for_message(std::string_view text);

}  // namespace scr
