// The two-page 720 x 348 monochrome graphics screen and its drawing operations.
// Points, colours and errors are as the programs hand them over; callers above this class
// (the Services facade) add trap polling, timing and the text grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/types.h"

namespace scr {

class Display {
 public:
  static constexpr int kBytesPerRow = kWidth / 8;  // 90; leftmost pixel in the top bit
  using PageBits = std::array<uint8_t, kBytesPerRow * kHeight>;

  Display();

  // Mode 3: page 0 active and visible, last point (360,174), drawing colour lit, turtle reset.
  void select_mode();
  // Switch the active and/or visible page without clearing anything. Pages other than 0, 1 fail.
  void set_pages(std::optional<int> active, std::optional<int> visible);
  int active_page() const { return active_; }
  int visible_page() const { return visible_; }

  // Graphics side of clear_screen: active page dark, turtle reset, last point (360,174).
  void clear_active();

  void set_pixel(Point p, int16_t colour);
  void draw_line(Point a, Point b, int16_t colour, int shape, int16_t style = -1);
  void draw_circle(Point centre, float radius, int16_t colour);
  // border -1 means "the same as paint".
  void flood_fill(Point start, int16_t paint, int16_t border);
  // Each "=" in the string takes the next of `values` (the program's variable at call time).
  void draw_commands(std::string_view commands, std::span<const int16_t> values = {});
  void capture_image(Point a, Point b, ImageBuffer& buffer);
  void place_image(Point top_left, const ImageBuffer& buffer, int action);
  void copy_page(int source, int destination);

  // Inspection, for the text grid, the presenters, the runner and tests.
  bool pixel(int page, int x, int y) const;
  const PageBits& bits(int page) const { return pages_[page & 1]; }
  // Direct access for the text grid, which writes whole glyph bytes; call touch() after.
  PageBits& bits_for_writing(int page) { return pages_[page & 1]; }
  void touch(int page) { ++versions_[page & 1]; }
  // Grows whenever the page's pixels may have changed; presenters repaint only on a change.
  uint64_t version(int page) const { return versions_[page & 1]; }
  PixelXY last_point() const { return last_; }
  bool drawing_colour_lit() const { return drawing_lit_; }

 private:
  // A resolved point before it is stored: sums of relative offsets may leave the 16-bit range.
  struct Wide {
    int32_t x = 0, y = 0;
  };
  // A pixel to fill from, with the run of the row it was found from (already filled).
  struct FillSeed {
    int16_t x, y, from_y, from_left, from_right;
  };

  PageBits& active() { return pages_[active_]; }
  static bool lit(int colour) { return (colour & 0xFF) != 0; }
  // First point (relative to the last point) and second point (relative to the first).
  Wide resolve(Point p) const { return resolve_from(p, {last_.x, last_.y}); }
  static Wide resolve_from(Point p, Wide origin);
  // Stores the last point, saturated to 16 bits; the turtle pen restarts from it.
  void set_last(Wide p);
  void reset_drawing_state();
  void reset_turtle();

  // Drawing on the active page, clipped to the screen.
  void plot(int64_t x, int64_t y, bool on) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    uint8_t& byte = active()[static_cast<std::size_t>(y * kBytesPerRow + (x >> 3))];
    const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }
  void fill_span(int64_t y, int64_t x0, int64_t x1, bool on);
  void fill_rect(Wide a, Wide b, bool on);
  void line(Wide a, Wide b, bool on, uint16_t style);
  // The solid line of line() when both ends are on the screen: no clipping at all.
  void line_on_screen(Wide a, Wide b, bool on);
  // The same pixels as line_on_screen, lit in any bitmap laid out like a page.
  static void line_into(uint8_t* bits, int bytes_per_row, Wide a, Wide b);
  void turtle_move(int dx_units, int dy_units, bool draw);
  // Flood fill of the region around a start already known to be in it: first within one 64-pixel
  // window of rows, which holds any small outline; the run-by-run fill if the region leaves it.
  bool fill_within_window(Wide start, bool region, bool paint_lit);
  void fill_by_runs(Wide start, bool region, bool paint_lit);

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
    uint64_t id = 0;  // new for every reading, so no stamp outlives the reading it came from
    int32_t value_count = 0;  // how many "=" values the operations read
    bool stampable = false;   // draws, and reads few enough values for a stamp's key
  };
  const TurtleProgram& turtle_program(std::string_view commands);
  void run_commands(const TurtleProgram& program, std::span<const int16_t> values);

  // What a string draws depends only on the reading, its values, the scale, angle and colour on
  // entry and the pen's place within its pixel (the centre after a point operation), not on the
  // pixel it starts from. A stamp keeps that footprint (one 64-bit run of pixels per row,
  // relative to the start pixel) with the end state, and replaces the run when all of the
  // footprint is on the screen (no clipping); programs draw the same symbols every frame.
  static constexpr int kStampValues = 4;
  static constexpr int kStampRows = 64;
  static constexpr int kStampSets = 16, kStampWays = 4;
  static constexpr int kStampCandidates = 64;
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
  // The stamp to apply for this call, if one applies; records one for a new call while ways are
  // free, else for a call seen before.
  const TurtleStamp* stamp_for(const TurtleProgram& program, std::span<const int16_t> values);
  void record_stamp(const TurtleProgram& program, std::span<const int16_t> values,
                    TurtleStamp& stamp);
  void apply_stamp(const TurtleStamp& stamp);
  // Reads `commands` into `ops`, ending with a Fail operation where the string stops making sense.
  static void compile_commands(std::string_view commands, std::vector<TurtleOp>& ops);

  std::array<PageBits, 2> pages_{};
  std::array<uint64_t, 2> versions_{};
  int active_ = 0;
  int visible_ = 0;
  PixelXY last_{360, 174};
  bool drawing_lit_ = true;

  // Turtle state: scale 0..255 (0 acts as 4), rotation (none, or degrees), pen in 1/256 pixel.
  int turtle_scale_ = 0;
  std::optional<int> turtle_angle_;
  // Rotation factors cached when the angle is set, in 1/256 pixel: 256 cos a, 256 sin a / k and
  // 256 sin a * k (read only while an angle is set).
  double turn_cos_ = 256, turn_sin_div_k_ = 0, turn_sin_mul_k_ = 0;
  int64_t pen_x_ = 0, pen_y_ = 0;  // 1/256 pixel
  bool pen_valid_ = false;         // false once a point operation has moved the last point

  // Programs pass the same few constant strings every frame: reading them once takes the
  // parsing out of every frame. Slots are reused in turn, keeping their storage.
  std::vector<TurtleProgram> turtle_programs_;
  std::size_t next_program_slot_ = 0;
  uint64_t readings_ = 0;

  // Stamps in sets of ways, each key in one of two sets. Once they are full, a call takes a way
  // (the next in turn) only the second time it is seen, its hash kept as a candidate the first
  // time, so a stream of strings drawn once does not pay for recording them.
  std::vector<TurtleStamp> turtle_stamps_;  // allocated on first use
  std::array<uint8_t, kStampSets> next_stamp_way_{};
  std::array<uint64_t, kStampCandidates> stamp_candidates_{};
  std::vector<uint8_t> stamp_scratch_;  // a bitmap around the start pixel, all dark between uses

  std::vector<FillSeed> fill_stack_;  // kept between fills so a fill does not allocate
  // The window fill's reached pixels per row (all zero between fills) and its rows to look from.
  std::array<uint64_t, kHeight> fill_rows_{};
  std::array<int16_t, kHeight> fill_pending_{};
  std::array<bool, kHeight> fill_queued_{};
};

}  // namespace scr
