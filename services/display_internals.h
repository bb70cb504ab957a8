// What the display keeps inside for speed, out of its contract (display.h): the turtle strings
// read once into operations, the stamps that replay a string's pixels, and the fill's scratch.
// Only the display's own files include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "services/types.h"

namespace scr::display_internals {

// A resolved point before it is stored: sums of relative offsets may leave the 16-bit range.
struct Wide {
  int32_t x = 0, y = 0;
};
// A pixel to fill from, with the run of the row it was found from (already filled).
struct FillSeed {
  int16_t x, y, from_y, from_left, from_right;
};

// A command string read once into operations; "=" stands for the next value at call time.
struct TurtleOp {
  enum class Kind : uint8_t { Move, Colour, Scale, Turn, Fail };
  Kind kind = Kind::Fail;
  bool draw = true;               // Move: false after "B"
  int8_t sign_x = 0, sign_y = 0;  // Move: direction of one unit
  int32_t value = -1;             // index of the "=" value to use, or -1 for `number`
  int32_t number = 0;             // the number written in the string
};
struct TurtleProgram {
  std::string text;
  std::vector<TurtleOp> ops;
  uint64_t id = 0;          // new for every reading, so no stamp outlives the reading it came from
  int32_t value_count = 0;  // how many "=" values the operations read
  bool stampable = false;   // draws, and reads few enough values for a stamp's key
};

// What a string draws depends only on the reading, its values, the scale, angle and colour on
// entry and the pen's place within its pixel (the centre after a point operation), not on the
// pixel it starts from. A stamp keeps that footprint (one 64-bit run of pixels per row,
// relative to the start pixel) with the end state, and replaces the run when all of the
// footprint is on the screen (no clipping); programs draw the same symbols every frame.
inline constexpr int kStampValues = 4;
inline constexpr int kStampRows = 64;
inline constexpr int kStampSets = 16, kStampWays = 4;
inline constexpr int kStampCandidates = 64;
struct StampKey {
  uint64_t program = 0;
  std::array<int16_t, kStampValues> values{};
  int16_t angle = -1;  // none
  uint8_t scale = 0;
  bool lit = false;
  uint8_t fraction_x = 0, fraction_y = 0;  // the pen within its pixel, 1/256
  bool operator==(const StampKey&) const = default;
};
struct TurtleStamp {
  StampKey key;
  bool occupied = false;
  bool usable = false;  // false: the string faults, changes colour between lines or is too big
  bool draw_lit = false;
  bool end_lit = false;
  uint8_t end_scale = 0;
  int16_t end_angle = -1;
  // Every pixel the pen stands on, relative to the start pixel: the stamp needs all on screen.
  int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  int16_t top = 0;  // first row with lines, relative to the start pixel
  int16_t rows = 0;
  int32_t end_x = 0, end_y = 0;  // the pen at the end, 1/256 pixel from the start pixel's corner
  std::array<int16_t, kStampRows> row_left{};   // column of each row's first bit
  std::array<uint64_t, kStampRows> row_bits{};  // leftmost pixel in the top bit
};

// Programs pass the same few constant strings every frame: reading them once takes the parsing
// out of every frame. Slots are reused in turn, keeping their storage. Stamps are kept in sets of
// ways, each key in one of two sets. Once they are full, a call takes a way (the next in turn)
// only the second time it is seen, its hash kept as a candidate the first time, so a stream of
// strings drawn once does not pay for recording them.
struct TurtleCache {
  std::vector<TurtleProgram> programs;
  std::size_t next_program_slot = 0;
  uint64_t readings = 0;
  std::vector<TurtleStamp> stamps;  // allocated on first use
  std::array<uint8_t, kStampSets> next_way{};
  std::array<uint64_t, kStampCandidates> candidates{};
  std::vector<uint8_t> scratch;  // a bitmap around the start pixel, all dark between uses
};

// Kept between fills so that a fill does not allocate: the run-by-run fill's stack, and the
// window fill's reached pixels per row (all zero between fills) and its rows to look from.
struct FillScratch {
  std::vector<FillSeed> stack;
  std::array<uint64_t, kHeight> rows{};
  std::array<int16_t, kHeight> pending{};
  std::array<bool, kHeight> queued{};
};

struct Scratch {
  TurtleCache turtle;
  FillScratch fill;
};

}  // namespace scr::display_internals
