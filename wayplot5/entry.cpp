// The F1 and F2 handlers: ask for a new speed or course, work out the steps, show the readout.
#include "wayplot5/wayplot5.h"

namespace wayplot5 {

void Wayplot5::enter_cruising_speed() {
  // After the readout the cursor stands on row 2, so the prompt comes on row 3.
  s_.print_text("", scr::LineEnd::NewLine);
  state_.cruising_speed = s_.input_value(kSpeedPrompt);
  compute_plot_steps();
  show_readout();
}

void Wayplot5::enter_course() {
  s_.print_text("", scr::LineEnd::NewLine);
  state_.course = s_.input_value(kCoursePrompt);
  compute_plot_steps();
  show_readout();
}

}  // namespace wayplot5
