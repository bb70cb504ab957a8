// What every harness shares: a failed property stops the run the way a sanitizer does, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "script/message_text.h"

namespace scr::fuzz {

// What a harness made from the input (a recorded script, say), shown when a property fails.
inline std::string& failure_context() {
  static std::string context;
  return context;
}

[[noreturn]] inline void property_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  const std::string& context = failure_context();
  std::fwrite(context.data(), 1, context.size(), stderr);
  std::abort();
}

// A message that quotes outside text is safe to show on a terminal: well-formed UTF-8 with no
// control character (C0, DEL or C1), so no escape sequence in the text can reach the terminal,
// and no invisible character that would hide what the text holds.
inline bool safe_for_terminal(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF8   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    unsigned long code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    static constexpr unsigned long kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
        (code >= 0x80 && code < 0xA0) || invisible_character(static_cast<uint32_t>(code)))
      return false;
    i += length;
  }
  return true;
}

// Messages a run writes (failures, "Hit any key") are not what the harness looks at.
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buffer_) {}

 private:
  struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
  };
  Discard buffer_;
};

}  // namespace scr::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::scr::fuzz::property_failed(#condition, __FILE__, __LINE__))
