// Start-up, the readout line, the steps of the motion and the motion loop.
#include <optional>

#include "services/portable_math.h"
#include "wayplot5/wayplot5.h"

namespace wayplot5 {

void Wayplot5::run() {
  start_up();
  for (;;) plot_pass();
}

void Wayplot5::start_up() {
  s_.enable_key_trap(1);
  s_.enable_key_trap(2);
  state_.cruising_speed = 1;
  state_.course = 90;
  s_.clear_screen();
  s_.set_screen(3, std::nullopt, std::nullopt, std::nullopt);
  state_.plot_x = 102;
  state_.plot_y = 102;
  show_readout();
  compute_plot_steps();
}

void Wayplot5::compute_plot_steps() {
  const float radians = state_.course / kDegreesPerRadian;
  // The product with the speed comes before the division by 60, in single precision.
  state_.plot_step_x = scr::pmath::sin(radians) * state_.cruising_speed / 60.0f;
  state_.plot_step_y = -(scr::pmath::cos(radians) * state_.cruising_speed / 60.0f);
}

void Wayplot5::show_readout() {
  s_.clear_screen();
  s_.print_text(kSpeedLabel, scr::LineEnd::Stay);
  s_.print_number(state_.cruising_speed, scr::LineEnd::Stay);
  s_.print_spaces(10);
  s_.print_text(kCourseLabel, scr::LineEnd::Stay);
  s_.print_number(state_.course, scr::LineEnd::NewLine);
}

void Wayplot5::plot_pass() {
  ++passes_;
  // Registered anew on every pass, as the loop always has.
  s_.set_key_handler(1, [this] { enter_cruising_speed(); });
  s_.set_key_handler(2, [this] { enter_course(); });

  // x is moved and tested before y is moved, so an end on x leaves plot_y as it was. Both
  // moves are steps of their own: a handler may run before either and change the steps.
  s_.poll();
  state_.plot_x = state_.plot_x + state_.plot_step_x;
  if (state_.plot_x <= 0 || state_.plot_x >= kPlotRight) s_.end_program();
  s_.poll();
  state_.plot_y = state_.plot_y + state_.plot_step_y;
  if (state_.plot_y <= 0 || state_.plot_y >= kPlotBottom) s_.end_program();

  set_cross_points(state_.plot_x, state_.plot_y);
  draw_symbol_points();
  s_.pause(kPassPause);
  erase_symbol_points();
  // The marks and the ring come back whole even where the cross was just erased over them.
  draw_marks();
}

}  // namespace wayplot5
