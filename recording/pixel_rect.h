// Sizes and rectangles in pixels: of the screen (a change to show, a frame to record) or of a
// surface the picture is shown on (a window, a canvas, a terminal's text area).
#pragma once

#include <algorithm>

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
  bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest rectangle holding both.
inline PixelRect bounding_rect(PixelRect a, PixelRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace scr
