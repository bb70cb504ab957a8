#include "glidevue/approach_state.h"
#include "services/portable_math.h"

namespace glidevue {

namespace {
// Literals of the formulas are single-precision constants; the exponent in particular is the
// float nearest 1.1, which shows in the marker position of the last steps.
constexpr float kDistanceStep = -0.1f;
constexpr float kMarkerExponent = 1.1f;
}  // namespace

void reset_approach(ApproachState& s) {
  s.perspective_scale = 10;
  s.start_distance = 10;
  s.centre_x = 320;
  s.horizon_y = 150;
  s.far_y = s.horizon_y + 5;
  s.near_y = s.far_y + 5;
  s.base_airspeed = 65;
  s.altitude_offset = 200;
  s.altitude = s.start_distance * 200;
}

void compute_step_geometry(ApproachState& s) {
  s.near_y = 5 / s.distance + s.near_y;
  // The width goes through the stored angle, not straight through the quotient: near the end
  // of the approach the angle's rounding moves the width visibly.
  s.view_angle =
      static_cast<float>(scr::pmath::atan(static_cast<double>(s.perspective_scale / s.distance)));
  s.half_width =
      static_cast<float>(scr::pmath::tan(static_cast<double>(s.view_angle)) * s.perspective_scale);
  s.near_left_x = s.centre_x - s.half_width;
  s.near_right_x = s.half_width + s.centre_x;
  s.far_right_x = s.half_width * 0.01f + s.centre_x;
  s.far_left_x = s.centre_x - s.half_width * 0.01f;
  s.altitude = s.altitude + (-21.0f);
  const float marker_offset = static_cast<float>(
      scr::pmath::pow(static_cast<double>(s.half_width), static_cast<double>(kMarkerExponent)));
  s.marker_x = 315 - marker_offset;
  s.marker_y = (s.near_y - s.far_y) * 0.3f + s.far_y;
  s.marker_radius = s.half_width * 0.03f + 1;
  s.post_bottom_y = s.half_width * 0.2f + s.marker_y;
}

float next_distance(float distance) {
  return distance + kDistanceStep;
}

}  // namespace glidevue
