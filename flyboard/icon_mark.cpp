// FLYBOARD's mark for its icons, drawn as the program draws its map and its symbol, larger.
#include "flyboard/flyboard.h"

namespace flyboard {
namespace {

constexpr int16_t kLeft = 104, kRight = 615, kBottom = 344;
// The first ten points of the first coastline, in table units: its width across the square, its
// height over the bottom third.
constexpr int kCoastPoints = 10;
constexpr float kFirstU = 40, kLastU = 250, kLowestV = 140;
constexpr float kAcross = (kRight - kLeft) / (kLastU - kFirstU);
constexpr float kDown = 1.0f;
constexpr int16_t kSeaColour = 1;

scr::Point icon_coast_point(float u, float v) {
  return scr::ptf((u - kFirstU) * kAcross + kLeft, kBottom - (kLowestV - v) * kDown);
}

}  // namespace

void Flyboard::draw_icon_mark() {
  float u = state_.table_reader.read_single();
  float v = state_.table_reader.read_single();
  const scr::Point first = icon_coast_point(u, v);
  s_.set_pixel(first, kSeaColour);
  for (int i = 1; i < kCoastPoints; ++i) {
    u = state_.table_reader.read_single();
    v = state_.table_reader.read_single();
    s_.draw_line(scr::last_point(), icon_coast_point(u, v), kSeaColour, scr::kLine);
  }
  // Down the right edge, along the bottom and back to where the coast starts: the sea's border.
  s_.draw_line(scr::last_point(), scr::pt(kRight, kBottom), kSeaColour, scr::kLine);
  s_.draw_line(scr::last_point(), scr::pt(kLeft, kBottom), kSeaColour, scr::kLine);
  s_.draw_line(scr::last_point(), first, kSeaColour, scr::kLine);
  s_.flood_fill(scr::pt(kRight - 2, kBottom - 1), kSeaColour, kSeaColour);

  s_.draw_commands("TA=", {-45});
  s_.draw_commands("S32");
  draw_filled_symbol(scr::pt(370, 130));
}

}  // namespace flyboard
