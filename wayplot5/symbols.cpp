// The cross, the ring and the fixed marks, and the icon's mark made of them.
#include "wayplot5/wayplot5.h"

namespace wayplot5 {
namespace {

// The cross as offsets from its centre; (+2, 0) occurs twice, which looks the same as once.
constexpr std::array<SymbolPoint, kSymbolPointCount> kCrossOffsets{{
    {0, -4},
    {0, -2},
    {-2, 0},
    {-4, 0},
    {2, 0},
    {0, 0},
    {4, 0},
    {2, 0},
    {0, 2},
    {0, 4},
}};

// The ring as offsets from its reference point; the last four entries are the same point.
constexpr std::array<SymbolPoint, kSymbolPointCount> kRingOffsets{{
    {1, 0},
    {3, 0},
    {0, 2},
    {1, 4},
    {3, 4},
    {5, 2},
    {4, 2},
    {4, 2},
    {4, 2},
    {4, 2},
}};

struct MarkLine {
  int16_t x1, y1, x2, y2;
};

// The start mark around (102,102), the slanted mark near the lower right and two small
// squares below the start mark, in drawing order.
constexpr std::array<MarkLine, 16> kMarkLines{{
    {100, 100, 150, 100},
    {100, 103, 150, 103},
    {100, 100, 100, 103},
    {150, 100, 150, 103},
    {600, 300, 620, 280},
    {602, 301, 622, 281},
    {600, 300, 602, 301},
    {620, 280, 622, 281},
    {120, 106, 122, 106},
    {120, 108, 122, 108},
    {120, 106, 120, 108},
    {122, 106, 122, 108},
    {128, 106, 130, 106},
    {128, 108, 130, 108},
    {128, 106, 128, 108},
    {130, 106, 130, 108},
}};

}  // namespace

void Wayplot5::set_symbol_points(const std::array<SymbolPoint, kSymbolPointCount>& offsets, float x,
                                 float y) {
  for (int i = 0; i < kSymbolPointCount; ++i) {
    state_.symbol_points[i] = {x + offsets[i].x, y + offsets[i].y};
  }
}

void Wayplot5::set_cross_points(float cx, float cy) {
  set_symbol_points(kCrossOffsets, cx, cy);
}

void Wayplot5::set_ring_points(float rx, float ry) {
  set_symbol_points(kRingOffsets, rx, ry);
}

void Wayplot5::plot_symbol_points(int16_t colour) {
  for (const SymbolPoint& p : state_.symbol_points) s_.set_pixel(scr::ptf(p.x, p.y), colour);
}

void Wayplot5::draw_symbol_points() {
  plot_symbol_points(scr::kForeground);
}

void Wayplot5::erase_symbol_points() {
  plot_symbol_points(scr::kBackground);
}

void Wayplot5::draw_marks() {
  for (const MarkLine& m : kMarkLines) {
    s_.draw_line(scr::pt(m.x1, m.y1), scr::pt(m.x2, m.y2));
  }
  set_ring_points(kRingX, kRingY);
  draw_symbol_points();
}

namespace {

// The icon's mark in screen pixels: a unit of the cross's table is 24 columns or 16 rows (48
// device pixels either way), its arms 1.4 units thick.
constexpr float kUnitColumns = 24, kUnitRows = 16, kArmUnits = 1.4f;
constexpr float kCrossX = 440, kCrossY = 110;
// The start mark, a bar as the plot's is, and the course from it: dots towards the cross.
constexpr float kStartX = 200, kStartY = 285;
constexpr int kCourseDots = 4;
constexpr float kDotColumns = 24, kDotRows = 16;

void filled_box(scr::Services& s, float x0, float y0, float x1, float y1) {
  s.draw_line(scr::ptf(x0, y0), scr::ptf(x1, y1), scr::kForeground, scr::kFilledBox);
}

}  // namespace

void Wayplot5::draw_icon_mark() {
  filled_box(s_, kStartX - 50, kStartY - 6, kStartX + 50, kStartY + 6);
  // The dots stop short of the cross's arms, the last a dot's length from them.
  for (int i = 1; i <= kCourseDots; ++i) {
    const float share = static_cast<float>(i) / (kCourseDots + 2);
    const float x = kStartX + (kCrossX - kStartX) * share;
    const float y = kStartY + (kCrossY - kStartY) * share;
    filled_box(s_, x - kDotColumns / 2, y - kDotRows / 2, x + kDotColumns / 2, y + kDotRows / 2);
  }
  // Each point of the cross a stretch of its arm, two units long, so the arms join up.
  const float half_columns = kArmUnits * kUnitColumns / 2, half_rows = kArmUnits * kUnitRows / 2;
  for (const SymbolPoint& p : kCrossOffsets) {
    const float x = kCrossX + p.x * kUnitColumns, y = kCrossY + p.y * kUnitRows;
    if (p.x == 0) {
      filled_box(s_, x - half_columns, y - kUnitRows, x + half_columns, y + kUnitRows);
    }
    if (p.y == 0) {
      filled_box(s_, x - kUnitColumns, y - half_rows, x + kUnitColumns, y + half_rows);
    }
  }
}

}  // namespace wayplot5
