// Sizes and rectangles in pixels: of the screen (a change to show, a frame to record) or of a
// surface the picture is shown on (a window, a canvas, a terminal's text area).
#pragma once

namespace scr {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(PixelSize, PixelSize) = default;
};

// x and y from the top left; empty when width or height is 0.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(PixelRect, PixelRect) = default;
};

}  // namespace scr
