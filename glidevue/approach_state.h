// Everything GLIDEVUE remembers, in single precision as the display computes it: the values each
// approach starts from, the geometry of the current step and the counters that pace it.
#pragma once

namespace glidevue {

struct ApproachState {
  // Set afresh by every approach_start, in this order.
  float perspective_scale = 0;
  float start_distance = 0;
  float centre_x = 0;  // centre of the 640 text columns, not of the 720-pixel screen
  float horizon_y = 0;
  float far_y = 0;
  float near_y = 0;
  float base_airspeed = 0;
  float altitude_offset = 0;
  float altitude = 0;

  // The approach loop's variable: miles to go are half of it.
  float distance = 0;

  // The current step's geometry, left in place after the loop for the final picture.
  float view_angle = 0;
  float half_width = 0;
  float near_left_x = 0;
  float near_right_x = 0;
  float far_right_x = 0;
  float far_left_x = 0;
  float marker_x = 0;
  float marker_y = 0;
  float marker_radius = 0;
  float post_bottom_y = 0;

  // Carried over from one approach to the next: the airspeed changes every 17th step overall.
  float airspeed_counter = 0;
  float pause_count = 0;
  float blink_cycle = 0;
};

// The constants and starting values of approach_start.
void reset_approach(ApproachState& s);
// One step's geometry, each value stored in single precision before the next uses it.
void compute_step_geometry(ApproachState& s);
// One step of the approach loop's variable.
float next_distance(float distance);

}  // namespace glidevue
