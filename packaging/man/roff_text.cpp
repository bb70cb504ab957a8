/*
 * Turns UTF-8 text into roff source. The line and font helpers pass their text through
 * roff_escaped once and put their own roff markup around the result, so callers give raw text:
 * text already escaped would have its backslashes escaped again.
 */
#include "packaging/man/roff_text.h"

#include <cstdint>
#include <cstdio>

namespace man {

namespace {

// The code point of the UTF-8 sequence at `text[at]`, and its length; U+FFFD for a broken one.
char32_t decode(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A stray continuation byte, or a sequence cut off by the text's end, counts as one byte, so the
  // caller resumes at the very next one.
  if (length == 1 || at + length > text.size()) {
    length = 1;
    return U'\uFFFD';
  }
  // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, which leaves 3, and the loop
  // makes (3 << 6) | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      length = 1;
      return U'\uFFFD';
    }
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return code;
}

}  // namespace

std::string roff_escaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '\n') {
      out += ' ';
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      std::size_t length = 1;
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\[u%04X]",
                    static_cast<unsigned>(decode(text, i, length)));
      out += escape;
      i += length - 1;
    } else {
      out += c;
    }
  }
  return out;
}

std::string roff_text_line(std::string_view text) {
  const std::string escaped = roff_escaped(text);
  const bool request = !escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'');
  // The \& prints nothing but keeps the dot or quote from standing first on the line.
  return (request ? "\\&" : "") + escaped + "\n";
}

std::string roff_bold(std::string_view text) {
  return "\\fB" + roff_escaped(text) + "\\fR";
}

std::string roff_bold_then_italic(std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return roff_bold(text);
  return roff_bold(text.substr(0, blank)) + " \\fI" + roff_escaped(text.substr(blank + 1)) + "\\fR";
}

}  // namespace man
