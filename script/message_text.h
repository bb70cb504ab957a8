// Outside text (a script line, a command-line argument, a file name) as messages show it: a
// script or an argument must not be able to send escape sequences to the user's terminal, nor
// flood it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scr {

// Characters shown before the text is cut off and "…" follows.
inline constexpr std::size_t kMessageTextLimit = 80;
// A path is shown whole: cut, it would not say which file is meant. One longer than the system
// takes (PATH_MAX) names no file and is cut there.
inline constexpr std::size_t kMessagePathLimit = 4096;

// A character a terminal shows as nothing, or that moves or reorders what follows it (U+FEFF,
// zero-width and direction marks, tags): a message shows it escaped.
bool invisible_character(uint32_t code);

// The text with control characters, invisible characters (U+FEFF, zero-width and direction
// marks) and bytes that are not UTF-8 written as \n, \t, \r or \xNN (each byte of a character),
// cut after `limit` characters.
std::string escaped_for_message(std::string_view text, std::size_t limit = kMessageTextLimit);
// The same in single quotes: 'text'.
std::string quoted_for_message(std::string_view text);

}  // namespace scr
