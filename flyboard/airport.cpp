// One airport: dot block, hexagon, label and compass rose.
#include "flyboard/compass_rose.h"
#include "flyboard/conversions.h"
#include "flyboard/flyboard.h"
#include "services/portable_math.h"

namespace flyboard {
namespace {

// Draws one airport through the services, in a fixed order: dot block, hexagon, optional label,
// optional rose. The hexagon and the rose's needle depend on the display's last point, so a pixel
// is set first to put that point where the drawing starts. Angles come from the loops in
// compass_rose.h, whose number of passes is part of the picture. At the end the last point is back
// in the corner and the text position at 1, 1, whatever was drawn.
constexpr int16_t kHexagonRadius = 10;
constexpr float kDownFactor = 0.73f;  // the screen's pixels are taller than wide

}  // namespace

void Flyboard::draw_airport(int16_t x, int16_t y, int16_t size, int16_t rotation, int16_t show_rose,
                            const std::string& name, int16_t show_label) {
  for (int i = x - 1; i <= x + 1; ++i) {
    for (int j = y - 1; j <= y + 1; ++j) {
      s_.set_pixel(scr::pt(static_cast<int16_t>(i), static_cast<int16_t>(j)));
    }
  }
  // Moves the last point to the vertex at angle 0 without lighting it. The loop's first line
  // therefore has no length, and the following six close the hexagon.
  s_.set_pixel(scr::pt(static_cast<int16_t>(x + kHexagonRadius), y), scr::kBackground);
  for_each_angle(hexagon_angles(), [&](float a) {
    s_.draw_line(
        scr::last_point(),
        scr::ptf(static_cast<float>(x) + kHexagonRadius * scr::pmath::cos(a),
                 static_cast<float>(y) + kHexagonRadius * scr::pmath::sin(a) * kDownFactor));
  });
  // For an airport at (300, 200) the label goes to row floor(230 / 14) = 16, column floor(300 / 8)
  // = 37.
  if (show_label != 0) {
    // Under the hexagon: its radius plus 20 pixels below the airport.
    s_.locate(floor_to_int16(static_cast<float>(y + 30) / 14.0f),
              floor_to_int16(static_cast<float>(x) / 8.0f));
    s_.print_text(name, scr::LineEnd::NewLine);
  }
  s_.set_pixel(scr::pt(0, 0), scr::kBackground);
  if (show_rose != 0) draw_rose(x, y, size, rotation);
  s_.set_pixel(scr::pt(0, 0), scr::kBackground);
  s_.locate(1, 1);
}

void Flyboard::draw_rose(int16_t x, int16_t y, int16_t size, int16_t rotation) {
  const float radius = static_cast<float>(4 * size);
  s_.draw_circle(scr::pt(x, y), radius);
  // The needle's strings move relative to the last point, so this pixel has to come first; with
  // size 10 it lies 30 pixels above the centre.
  s_.set_pixel(scr::pt(x, static_cast<int16_t>(y - 3 * size)));
  s_.draw_commands("U=", {size});
  s_.draw_commands("r1U2;d=", {size});
  s_.draw_commands("l2;U=", {size});
  for (const TickRing& ring : rose_tick_rings(size, rotation)) {
    for_each_angle(ring.angles, [&](float a) {
      const float outer_x = static_cast<float>(x) + radius * scr::pmath::cos(a);
      const float outer_y = static_cast<float>(y) + radius * scr::pmath::sin(a) * kDownFactor;
      // The ring's k_down already contains the 0.73 (0.75 * 0.73 = 0.5475), so kDownFactor must
      // not be applied to the inner end again. With size 10 a quarter tick at angle 0 runs from x
      // + 40 to x + 32.5.
      const float inner_x = outer_x - static_cast<float>(size) * scr::pmath::cos(a) * ring.k_across;
      const float inner_y = outer_y - static_cast<float>(size) * scr::pmath::sin(a) * ring.k_down;
      s_.draw_line(scr::ptf(outer_x, outer_y), scr::ptf(inner_x, inner_y));
    });
  }
}

}  // namespace flyboard
