#include "script/message_text.h"

#include <cstdint>

namespace scr {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` that encodes a printable, visible
// character (not U+0080 to U+009F, which terminals take as controls), or 0.
std::size_t printable_utf8_length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint32_t code = 0, lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, lowest = 0xA0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < lowest || code > 0x10FFFF || surrogate || invisible_character(code)) return 0;
  return length;
}

void append_escape(std::string& out, uint8_t c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
  }
}

}  // namespace

// Shown as they are, they would hide themselves (a byte-order mark before a setting's name) or
// make the text read otherwise than it is.
bool invisible_character(uint32_t code) {
  return code == 0xAD || code == 0x61C || code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) ||
         code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB) ||
         (code >= 0xE0000 && code <= 0xE007F);
}

std::string escaped_for_message(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t shown = 0;
  while (!text.empty()) {
    if (shown == limit) {
      out += "…";
      break;
    }
    const uint8_t c = static_cast<uint8_t>(text.front());
    std::size_t used = 1;
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = c >= 0x80 ? printable_utf8_length(text) : 0; n > 0) {
      out += text.substr(0, n);
      used = n;
    } else {
      append_escape(out, c);
    }
    text.remove_prefix(used);
    ++shown;
  }
  return out;
}

std::string quoted_for_message(std::string_view text) {
  return "'" + escaped_for_message(text) + "'";
}

}  // namespace scr
