// The two-page 720 x 348 monochrome graphics screen and its drawing operations.
// Points, colours and errors are as the programs hand them over; callers above this class
// (the Services facade) add trap polling, timing and the text grid.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/types.h"

namespace scr {

// What the display keeps inside for speed (display_internals.h), known here only by name.
namespace display_internals {
struct Wide;
struct FillSeed;
struct TurtleOp;
struct TurtleProgram;
struct StampKey;
struct TurtleStamp;
struct Scratch;

// The scratch owned by one display, copied with it.
class ScratchBox {
 public:
  ScratchBox();
  ~ScratchBox();
  ScratchBox(const ScratchBox& other);
  ScratchBox& operator=(const ScratchBox& other);
  Scratch* operator->() const { return scratch_.get(); }

 private:
  std::unique_ptr<Scratch> scratch_;
};
}  // namespace display_internals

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
  using Wide = display_internals::Wide;
  using FillSeed = display_internals::FillSeed;
  using TurtleOp = display_internals::TurtleOp;
  using TurtleProgram = display_internals::TurtleProgram;
  using StampKey = display_internals::StampKey;
  using TurtleStamp = display_internals::TurtleStamp;

  PageBits& active() { return pages_[active_]; }
  static bool lit(int colour) { return (colour & 0xFF) != 0; }
  // First point (relative to the last point) and second point (relative to the first).
  Wide resolve(Point p) const;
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

  const TurtleProgram& turtle_program(std::string_view commands);
  void run_commands(const TurtleProgram& program, std::span<const int16_t> values);

  // The stamp to apply for this call, if one applies; records one for a new call while ways are
  // free, else for a call seen before.
  const TurtleStamp* stamp_for(const TurtleProgram& program, std::span<const int16_t> values);
  // What the call's footprint depends on: the reading, its values and the turtle's state.
  StampKey stamp_key(const TurtleProgram& program, std::span<const int16_t> values) const;
  struct StampRecording;  // a call run into the scratch bitmap for its stamp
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

  // The turtle's cache and the fill's scratch.
  display_internals::ScratchBox scratch_;
};

}  // namespace scr
