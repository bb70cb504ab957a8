// GLIDEVUE's mark for its icons: one step of the approach as the program draws it, its runway
// filling the icon's square, each line drawn again shifted by up to a few pixels to make it bold.
#include "glidevue/glidevue.h"

namespace glidevue {
namespace {

constexpr float kLeft = 104, kRight = 615;
// The runway from a far end 60 columns wide just below the horizon to a near end near the
// square's foot, the marker on its post to its left.
constexpr ApproachState kMark{.centre_x = 360,
                              .horizon_y = 95,
                              .far_y = 128,
                              .near_y = 305,
                              .near_left_x = 190,
                              .near_right_x = 560,
                              .far_right_x = 390,
                              .far_left_x = 330,
                              .marker_x = 160,
                              .marker_y = 180,
                              .marker_radius = 34,
                              .post_bottom_y = 290};
// How far each line is shifted either way: columns, rows (a device pixel is half a column and
// a third of a row).
constexpr int kBoldColumns = 12, kBoldRows = 6;

}  // namespace

void Glidevue::draw_icon_mark() {
  // The disc first, as each step draws it: filled from its centre before the posts run there.
  state_ = kMark;
  marker_circle(state_.marker_radius, kMarkerColour);
  marker_fill(kMarkerColour, kMarkerColour);
  for (int dy = -kBoldRows; dy <= kBoldRows; ++dy) {
    for (int dx = -kBoldColumns; dx <= kBoldColumns; ++dx) {
      state_ = kMark;
      for (float* x : {&state_.centre_x, &state_.far_left_x, &state_.far_right_x,
                       &state_.near_left_x, &state_.near_right_x, &state_.marker_x}) {
        *x += static_cast<float>(dx);
      }
      for (float* y : {&state_.horizon_y, &state_.far_y, &state_.near_y, &state_.marker_y,
                       &state_.post_bottom_y}) {
        *y += static_cast<float>(dy);
      }
      s_.draw_line(scr::ptf(kLeft, state_.horizon_y), scr::ptf(kRight, state_.horizon_y), kCurrent);
      draw_runway(kCurrent);
      draw_posts(kCurrent);
    }
  }
}

}  // namespace glidevue
