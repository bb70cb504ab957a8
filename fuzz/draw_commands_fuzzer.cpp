// Turtle strings with arbitrary text and values, drawn twice: on one display as given (so calls
// seen before may use their recorded stamps) and on another with a prefix that makes every call
// run in full. Both must leave the same pictures, last point, colour and pen.
//
// Input: a count of strings, the strings (a length byte, then the bytes), then operations, each
// an operation byte and its arguments; missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "services/display.h"

namespace {

using namespace scr;

// Five zero-length pen-up moves read more values than a stamp keys on, so the string behind
// them never uses a stamp; they move nothing.
constexpr const char* kRunInFull = "BR=BR=BR=BR=BR=";
constexpr int kRunInFullValues = 5;

struct Outcome {
  bool refused = false;
};

Outcome draw(Display& d, const std::string& commands, const std::vector<int16_t>& values) {
  try {
    d.draw_commands(commands, values);
  } catch (const IllegalFunctionCall&) {
    return {true};
  }
  return {};
}

void expect_same(const Display& stamped, const Display& full) {
  FUZZ_CHECK(stamped.bits(0) == full.bits(0));
  FUZZ_CHECK(stamped.bits(1) == full.bits(1));
  FUZZ_CHECK(stamped.last_point() == full.last_point());
  FUZZ_CHECK(stamped.drawing_colour_lit() == full.drawing_colour_lit());
  FUZZ_CHECK(stamped.active_page() == full.active_page());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::ByteReader in(data, size);
  std::vector<std::string> strings(in.byte() % 4 + 1);
  for (std::string& s : strings) s = in.text(in.byte() % 96);

  // Two pages each: on the heap rather than the fuzzer's stack.
  const auto stamped_display = std::make_unique<Display>(),
             full_display = std::make_unique<Display>();
  Display& stamped = *stamped_display;
  Display& full = *full_display;
  int operations = 0;
  while (!in.empty() && ++operations <= 256) {
    const uint8_t op = in.byte();
    const bool small = (op & 0x80) != 0;
    switch (op & 3) {
      case 0: {  // a point operation: the pen restarts from the pixel's centre
        int16_t x = in.word(), y = in.word();
        if (small) {
          x = static_cast<int16_t>(static_cast<uint16_t>(x) % 800 - 40);
          y = static_cast<int16_t>(static_cast<uint16_t>(y) % 400 - 26);
        }
        const auto colour = static_cast<int16_t>(in.byte() & 1);
        stamped.set_pixel(pt(x, y), colour);
        full.set_pixel(pt(x, y), colour);
        break;
      }
      case 1:
      case 2: {
        const std::string& commands = strings[(op >> 2) % strings.size()];
        std::vector<int16_t> values(in.byte() % 7);
        for (int16_t& v : values)
          v = small ? static_cast<int16_t>(static_cast<int8_t>(in.byte())) : in.word();
        std::vector<int16_t> padded(kRunInFullValues, 0);
        padded.insert(padded.end(), values.begin(), values.end());
        const Outcome a = draw(stamped, commands, values);
        const Outcome b = draw(full, kRunInFull + commands, padded);
        FUZZ_CHECK(a.refused == b.refused);
        break;
      }
      default:
        if (op & 0x40) {  // a box to draw over, lit or dark
          const Point a = pt(in.word(), in.word()), b = pt(in.word(), in.word());
          const auto colour = static_cast<int16_t>(in.byte() & 1);
          stamped.draw_line(a, b, colour, kFilledBox);
          full.draw_line(a, b, colour, kFilledBox);
        } else {  // draw on the other page, as the programs do between flips
          const int page = stamped.active_page() ^ 1;
          stamped.set_pages(page, std::nullopt);
          full.set_pages(page, std::nullopt);
        }
        break;
    }
    expect_same(stamped, full);
  }
  // What the pens carry on with: the next moves land in the same places.
  for (int i = 0; i < 3; ++i) {
    stamped.draw_commands("BR1;D1");
    full.draw_commands("BR1;D1");
    expect_same(stamped, full);
  }
  return 0;
}
