// Number entry: the reading of a typed line, and input_value as a program calls it, fed keys
// from the input.
//
// Input: a mode byte (odd: the rest is one line to read); else the cursor's row and column, the
// number of entries, the prompt's length and text, then one key a byte (below 0x80 the
// character, from 0x80 an extended key with scan code byte - 0x80).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "services/font.h"
#include "services/number_entry.h"
#include "services/platform.h"
#include "services/services.h"

namespace {

using namespace scr;

// Hands over the input's keys one at a time while program time passes; when they run out the
// run ends, as a script's end does at the time limit.
class KeyFeed : public Platform {
 public:
  explicit KeyFeed(fuzz::ByteReader& keys) : keys_(keys) {}

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    if (keys_.empty()) throw ProgramExit{0};
    const uint8_t byte = keys_.byte();
    services.keyboard().press(byte < 0x80 ? Key::character(byte)
                                          : Key::extended(static_cast<uint8_t>(byte - 0x80)));
    return wake_on_key ? services.now_us() : until_us;
  }
  void start_tone(double, double) override {}

 private:
  fuzz::ByteReader& keys_;
};

// Every cell shows the glyph of the character the grid says it holds: echo, Backspace and
// scrolling never leave a picture that disagrees with the text.
void check_cells_match_text(const Services& s) {
  const Display::PageBits& bits = s.display().bits(s.display().active_page());
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const auto ch =
          static_cast<uint8_t>(s.text().mirror_cell(s.display().active_page(), row, column));
      const std::array<uint8_t, 14>& g = glyph(ch);
      for (int i = 0; i < kCellHeight; ++i) {
        const int y = (row - 1) * kCellHeight + i;
        if (y >= kHeight) break;
        FUZZ_CHECK(bits[static_cast<std::size_t>(y * Display::kBytesPerRow + column - 1)] == g[i]);
      }
    }
  }
}

// The same reading done another way: the grammar as a regular expression, the value from the C
// library's correctly rounded strtof. The two must agree on every line.
void check_line(std::string_view line) {
  static const std::regex kNumber(
      "[ \t]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?[ \t]*");
  const std::optional<float> value = parse_number_entry(line);
  std::string text(line);
  if (line.size() > 80 || text.find('\0') != std::string::npos ||
      !std::regex_match(text, kNumber)) {
    FUZZ_CHECK(!value);
    return;
  }
  for (char& c : text) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  const float expected = std::strtof(text.c_str(), nullptr);
  if (std::isinf(expected)) {  // beyond single precision
    FUZZ_CHECK(!value);
    return;
  }
  FUZZ_CHECK(value.has_value());
  FUZZ_CHECK(*value == expected && std::signbit(*value) == std::signbit(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::ByteReader input(data, size);
  if (input.byte() & 1) {
    check_line(input.rest());
    return 0;
  }
  const int row = input.byte() % kRows + 1;
  const int column = input.byte() % kColumns + 1;
  const int entries = input.byte() % 3 + 1;
  const std::string prompt = input.text(input.byte());

  KeyFeed feed(input);
  Services services(feed);
  services.set_screen(3, 0, 0, 0);
  services.locate(row, column);
  try {
    for (int i = 0; i < entries; ++i) {
      const float value = services.input_value(prompt);
      FUZZ_CHECK(std::isfinite(value));
      FUZZ_CHECK(services.text().column() == 1);
    }
  } catch (const ProgramExit&) {
  }
  FUZZ_CHECK(services.text().row() >= 1 && services.text().row() <= kRows);
  FUZZ_CHECK(services.text().column() >= 1 && services.text().column() <= kColumns);
  check_cells_match_text(services);
  return 0;
}
