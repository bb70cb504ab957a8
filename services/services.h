// The screen services as the programs call them. Every call made by program code polls the
// function-key traps first, so a trap handler runs between steps and never inside a call.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "services/display.h"
#include "services/keyboard.h"
#include "services/platform.h"
#include "services/text_grid.h"
#include "services/types.h"

namespace scr {

class Services {
 public:
  // Program time is the same on every platform: how fast it passes in real time is the
  // platform's business (a window's speed factor, pause and fast-forward).
  explicit Services(Platform& platform);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Display.
  void set_screen(std::optional<int> mode, std::optional<int> colour_switch,
                  std::optional<int> active_page, std::optional<int> visible_page);
  void clear_screen();
  void set_pixel(Point p, int16_t colour = kForeground);
  void draw_line(Point a, Point b, int16_t colour = kForeground, int shape = kLine,
                 int16_t style = -1);
  void draw_circle(Point centre, float radius, int16_t colour = kForeground);
  void flood_fill(Point start, int16_t paint = kForeground, int16_t border = -1);
  // Each "=" takes the next value, e.g. draw_commands("TA=", {symbol_angle}).
  void draw_commands(std::string_view commands, std::initializer_list<int16_t> values = {});
  void capture_image(Point a, Point b, ImageBuffer& buffer);
  void place_image(Point top_left, const ImageBuffer& buffer, int action);
  void copy_page(int source, int destination);

  // Text, keyboard and events.
  void locate(int row, int column);
  void print_text(std::string_view text, LineEnd end);
  void print_number(int16_t value, LineEnd end);
  void print_number(float value, LineEnd end);
  void print_spaces(int n);
  std::string read_key();
  void enable_key_trap(int n);
  void set_key_handler(int n, std::function<void()> handler);
  float input_value(std::string_view prompt);
  void sound_tone(float frequency_hz, float ticks);
  [[noreturn]] void end_program();

  // Pacing and step boundaries: a counted pause (one count is 0.5 ms of program time) and a
  // poll for pending traps where a program marks the start of a step.
  void pause(int counts);
  void poll();

  // For platforms, the runner and tests.
  Display& display() { return display_; }
  const Display& display() const { return display_; }
  TextGrid& text() { return text_; }
  const TextGrid& text() const { return text_; }
  Keyboard& keyboard() { return keyboard_; }
  int64_t now_us() const { return now_us_; }
  // A failure as the user sees it: the message on the screen and on standard error, then
  // "Hit any key to return to system" and a wait for a key (or the end of the run).
  void report_failure(const IllegalFunctionCall& failure, std::ostream& err);

 private:
  class Call;  // the guard every public call opens: polls traps at the outermost level
  void pass_time(double duration_us);
  void wait_for_frame();
  void wait_for_key();
  void advance(int64_t until_us, bool wake_on_key);
  void print_field(std::string_view text, LineEnd end);

  Platform& platform_;
  int64_t now_us_ = 0;
  int depth_ = 0;
  Display display_;
  TextGrid text_;
  Keyboard keyboard_;
};

}  // namespace scr
