// Circle outlines: a midpoint circle of the rounded radius, its vertical coordinates scaled by
// the screen's aspect so that the ellipse looks round on the non-square pixels.
#include <cmath>

#include "services/display.h"
#include "services/display_internals.h"

namespace scr {
namespace {

constexpr int64_t kAspect = 165;  // vertical scale in 1/256

int64_t scaled(int64_t v) {
  return (v * kAspect + 128) >> 8;
}

}  // namespace

void Display::draw_circle(Point centre, float radius, int16_t colour) {
  if (!(radius >= 0.0f) || radius > 32767.0f || colour < -1)  // also refuses NaN
    throw IllegalFunctionCall("draw_circle");
  const Wide c = resolve(centre);
  set_last(c);
  drawing_lit_ = lit(colour);
  touch(active_);
  const auto r = static_cast<int64_t>(std::nearbyint(radius));
  const int64_t cx = c.x, cy = c.y;
  if (cx + r < 0 || cx - r >= kWidth || cy + scaled(r) < 0 || cy - scaled(r) >= kHeight) return;

  int64_t x = 0, y = r, decision = 1 - r;
  while (x <= y) {
    const int64_t sx = scaled(x), sy = scaled(y);
    plot(cx + x, cy + sy, drawing_lit_);
    plot(cx - x, cy + sy, drawing_lit_);
    plot(cx + x, cy - sy, drawing_lit_);
    plot(cx - x, cy - sy, drawing_lit_);
    plot(cx + y, cy + sx, drawing_lit_);
    plot(cx - y, cy + sx, drawing_lit_);
    plot(cx + y, cy - sx, drawing_lit_);
    plot(cx - y, cy - sx, drawing_lit_);
    if (decision < 0) {
      decision += 2 * x + 3;
    } else {
      decision += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

}  // namespace scr
