// The coastline map: three coastlines from the table, the frame, the two water fills and the
// airports.
#include "flyboard/flyboard.h"

namespace flyboard {
namespace {

constexpr int16_t kCoastColour = 9;
constexpr int16_t kWaterColour = 1;

// Table units to screen pixels, in single precision.
scr::Point coast_point(float u, float v) {
  // Table units span about 640 by 350: u = 640 gives x = 480 and v = 350 gives y = 335, so the map
  // ends where the panel begins.
  return scr::ptf(0.75f * u, 0.9f * v + 20.0f);
}

}  // namespace

// Uses up `lines` + 1 pairs: the first only sets where the first line starts, so 40 lines take 41
// pairs.
void Flyboard::draw_coastline(int lines) {
  float u = state_.table_reader.read_single();
  float v = state_.table_reader.read_single();
  s_.set_pixel(coast_point(u, v), kCoastColour);
  for (int i = 0; i < lines; ++i) {
    u = state_.table_reader.read_single();
    v = state_.table_reader.read_single();
    s_.draw_line(scr::last_point(), coast_point(u, v), kCoastColour, scr::kLine);
  }
}

void Flyboard::draw_map() {
  draw_coastline(40);
  draw_coastline(50);
  draw_coastline(15);
  // The frame closes off coastlines that run to the map's edge, so it must be drawn before the
  // fills, which stop at its colour.
  s_.draw_line(scr::pt(0, 21), scr::pt(479, 335), kCoastColour, scr::kBox);
  s_.flood_fill(scr::pt(478, 334), kWaterColour, kCoastColour);
  s_.flood_fill(scr::pt(45, 135), kWaterColour, kCoastColour);
  for (int airport = 0; airport < 3; ++airport) {
    // One statement for each read keeps the seven items in stored order; as call arguments their
    // order of evaluation would not be fixed.
    const int16_t x = state_.table_reader.read_int16();
    const int16_t y = state_.table_reader.read_int16();
    const int16_t size = state_.table_reader.read_int16();
    const int16_t rotation = state_.table_reader.read_int16();
    const int16_t show_rose = state_.table_reader.read_int16();
    const std::string name = state_.table_reader.read_text();
    const int16_t show_label = state_.table_reader.read_int16();
    draw_airport(x, y, size, rotation, show_rose, name, show_label);
  }
}

}  // namespace flyboard
