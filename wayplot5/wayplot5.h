// WAYPLOT5: a dead-reckoning plot. A small cross blinks its way from a fixed starting point
// along a course at a cruising speed, over a few fixed marks; F1 and F2 ask for a new speed or
// course. The program ends when the cross leaves the plot area.
#pragma once

#include <array>
#include <cstdint>

#include "services/services.h"

namespace wayplot5 {

// One entry of the table the figures are drawn from.
struct SymbolPoint {
  float x = 0;
  float y = 0;
};

constexpr int kSymbolPointCount = 10;

// The program's module-level state, all single precision as the plot keeps it.
struct PlotState {
  float cruising_speed = 1;  // the cross advances cruising_speed / 60 pixels per pass
  float course = 90;         // degrees clockwise from straight up
  float plot_x = 102;        // centre of the cross, in pixels
  float plot_y = 102;
  float plot_step_x = 0;  // displacement per pass, from compute_plot_steps
  float plot_step_y = 0;
  std::array<SymbolPoint, kSymbolPointCount> symbol_points{};
};

// The program's own value for degrees per radian, a little below the exact one.
constexpr float kDegreesPerRadian = 57.295f;
// The cross must stay strictly inside 0 < x < 640 and 0 < y < 350.
constexpr float kPlotRight = 640;
constexpr float kPlotBottom = 350;
// Counts of the busy wait that keeps the cross visible on each pass.
constexpr int kPassPause = 50;
// Where the ring is always drawn.
constexpr float kRingX = 320;
constexpr float kRingY = 240;

constexpr const char* kSpeedLabel = "(F1) Crusing speed =";
constexpr const char* kCourseLabel = " (F2) Course =";
constexpr const char* kSpeedPrompt = "ENTER NEW CRUSING SPEED ";
constexpr const char* kCoursePrompt = "ENTER NEW COURSE ";

class Wayplot5 {
 public:
  explicit Wayplot5(scr::Services& services) : s_(services) {}

  // The whole program: start-up, then passes until the cross leaves the plot area.
  [[noreturn]] void run();

  // Start-up, up to (not including) the first pass.
  void start_up();
  // One pass of the motion loop; ends the program when the cross leaves the plot area.
  void plot_pass();

  void compute_plot_steps();
  void show_readout();

  void set_cross_points(float cx, float cy);
  void set_ring_points(float rx, float ry);
  void draw_symbol_points();
  void erase_symbol_points();
  void draw_marks();

  // The program's mark for its icons, on the active page: the cross, bold and some twenty times
  // its size, at the end of its course from the start mark, filling the square the default
  // window shows as 1024 x 1024 device pixels around the screen's centre (columns 104 to 615,
  // rows 4 to 344).
  void draw_icon_mark();

  // The trap handlers of F1 and F2.
  void enter_cruising_speed();
  void enter_course();

  PlotState& state() { return state_; }
  const PlotState& state() const { return state_; }
  // Passes begun since start-up, for tests and benchmarks.
  int64_t passes() const { return passes_; }

 private:
  void set_symbol_points(const std::array<SymbolPoint, kSymbolPointCount>& offsets, float x,
                         float y);
  void plot_symbol_points(int16_t colour);

  scr::Services& s_;
  PlotState state_;
  int64_t passes_ = 0;
};

}  // namespace wayplot5
