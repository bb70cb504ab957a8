#include "glidevue/glidevue.h"

namespace glidevue {

namespace {
constexpr float kLoopEndDistance = 0.5f;
// The airspeed is printed when the counter has passed this: on every 17th step.
constexpr float kAirspeedCounterLimit = 15;
}  // namespace

void Glidevue::run() {
  program_start();
  for (;;) {
    approach_start();
    approach_loop();
    missed_approach();
  }
}

void Glidevue::program_start() {
  s_.set_screen(3, std::nullopt, std::nullopt, std::nullopt);
  s_.clear_screen();
}

void Glidevue::approach_start() {
  s_.clear_screen();
  s_.locate(1, 1);
  s_.print_text("Miles to go =", scr::LineEnd::NewLine);
  s_.locate(2, 1);
  s_.print_text("Airspeed =", scr::LineEnd::NewLine);
  s_.locate(3, 1);
  s_.print_text("Altitude =", scr::LineEnd::NewLine);
  reset_approach(state_);
  // The horizon spans the text columns only and is never erased: the runway starts below it.
  s_.draw_line(scr::ptf(0, state_.horizon_y), scr::ptf(640, state_.horizon_y), kCurrent);
  state_.distance = state_.start_distance;
}

void Glidevue::approach_loop() {
  while (state_.distance >= kLoopEndDistance) {
    approach_step();
    state_.distance = next_distance(state_.distance);
  }
}

void Glidevue::approach_step() {
  compute_step_geometry(state_);

  draw_runway(kCurrent);
  marker_circle(state_.marker_radius, kMarkerColour);
  marker_fill(kMarkerColour, kMarkerColour);
  draw_posts(kCurrent);

  print_readouts();
  step_pause();

  // Erasing fills the disc dark before its outline, the reverse of drawing it.
  draw_runway(kErase);
  marker_fill(kErase, kErase);
  marker_circle(state_.marker_radius, kErase);
  draw_posts(kErase);
}

void Glidevue::draw_runway(int16_t colour) {
  const ApproachState& g = state_;
  s_.draw_line(scr::ptf(g.far_left_x, g.far_y), scr::ptf(g.far_right_x, g.far_y), colour);
  s_.draw_line(scr::ptf(g.near_left_x, g.near_y), scr::ptf(g.far_left_x, g.far_y), colour);
  s_.draw_line(scr::ptf(g.near_right_x, g.near_y), scr::ptf(g.far_right_x, g.far_y), colour);
  // The near end is two halves, each drawn from its corner towards the centre line.
  s_.draw_line(scr::ptf(g.near_left_x, g.near_y), scr::ptf(g.centre_x, g.near_y), colour);
  s_.draw_line(scr::ptf(g.near_right_x, g.near_y), scr::ptf(g.centre_x, g.near_y), colour);
}

void Glidevue::draw_posts(int16_t colour) {
  const ApproachState& g = state_;
  const float right_x = g.marker_x + 1;
  const float left_x = g.marker_x - 1;
  // The posts start at the disc's centre, not at its rim.
  s_.draw_line(scr::ptf(right_x, g.marker_y), scr::ptf(right_x, g.post_bottom_y), colour);
  s_.draw_line(scr::ptf(left_x, g.marker_y), scr::ptf(left_x, g.post_bottom_y), colour);
}

void Glidevue::marker_circle(float radius, int16_t colour) {
  s_.draw_circle(scr::ptf(state_.marker_x, state_.marker_y), radius, colour);
}

void Glidevue::marker_fill(int16_t paint, int16_t border) {
  s_.flood_fill(scr::ptf(state_.marker_x, state_.marker_y), paint, border);
}

void Glidevue::print_readouts() {
  s_.locate(1, 14);
  s_.print_number(state_.distance * 0.5f, scr::LineEnd::Stay);
  s_.locate(2, 11);
  if (state_.airspeed_counter > kAirspeedCounterLimit) {
    state_.airspeed_counter = 0;
    const float airspeed = random_.next() * 3 + state_.base_airspeed;
    s_.print_number(airspeed, scr::LineEnd::NewLine);
  } else {
    // Nothing printed: the airspeed shown last stays on the screen.
    state_.airspeed_counter = state_.airspeed_counter + 1;
  }
  s_.locate(3, 11);
  s_.print_number(state_.altitude + state_.altitude_offset, scr::LineEnd::NewLine);
}

void Glidevue::step_pause() {
  // The step's length follows the airspeed base: counts 0 to 3600 / 65 inclusive, that is 56.
  const float limit = 3600 / state_.base_airspeed;
  int counts = 0;
  for (state_.pause_count = 0; state_.pause_count <= limit;
       state_.pause_count = state_.pause_count + 1) {
    ++counts;
  }
  s_.pause(counts);
}

}  // namespace glidevue
