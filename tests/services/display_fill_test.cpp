// Flood fill: enclosed and leaking regions, dark fills, no-op cases and a reference comparison.
#include <gtest/gtest.h>

#include <bit>
#include <deque>

#include "services/display.h"
#include "tests/services/display_counts.h"

namespace scr {
namespace {

using testing_support::lit_count;

TEST(DisplayFill, FillsTheEnclosedRegionAndLeaksThroughAGap) {
  struct Case {
    bool gap;
    int lit;
  } cases[] = {{false, 101 * 51}, {true, kWidth * kHeight}};
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    d.draw_line(pt(100, 100), pt(200, 150), 9, kBox);
    if (c.gap) d.set_pixel(pt(150, 100), kBackground);
    d.flood_fill(pt(150, 125), 1, 9);
    EXPECT_EQ(lit_count(d), c.lit) << c.gap;
    EXPECT_EQ(d.last_point(), (PixelXY{150, 125}));
  }
}

TEST(DisplayFill, ADiagonalLineHoldsBecauseTheFillSpreadsOnlyAcrossEdges) {
  Display d;
  d.draw_line(pt(0, 10), pt(10, 0), 1, kLine);
  d.flood_fill(pt(0, 0), 2, 2);
  EXPECT_EQ(lit_count(d), 55 + 11);  // the triangle x + y < 10, and the line
}

TEST(DisplayFill, DarkPaintOnDarkBorderClearsALitRegion) {
  Display d;
  d.draw_line(pt(0, 0), pt(719, 347), 1, kFilledBox);
  d.draw_line(pt(50, 50), pt(60, 60), 0, kBox);
  d.flood_fill(pt(55, 55), 0, 0);
  EXPECT_EQ(lit_count(d), kWidth * kHeight - 11 * 11);
  EXPECT_FALSE(d.drawing_colour_lit());
}

TEST(DisplayFill, CasesThatChangeNothing) {
  struct Case {
    Point start;
    int16_t paint, border;
  } cases[] = {
      {pt(100, 100), 1, 1},   // start on the border colour
      {pt(150, 125), 0, 1},   // the region is dark already
      {pt(-1, 125), 1, 1},    // off the screen
      {pt(150, 348), 1, 1},   // off the screen below
      {pt(150, 125), 0, -1},  // -1 = paint: dark on dark, start pixel is dark = border
  };
  for (const Case& c : cases) {
    Display d;
    d.draw_line(pt(100, 100), pt(200, 150), 1, kBox);
    const Display::PageBits before = d.bits(0);
    d.flood_fill(c.start, c.paint, c.border);
    EXPECT_EQ(d.bits(0), before) << c.start.x << "," << c.start.y;
  }
}

// A pixel-by-pixel breadth-first fill to compare the run-based one with.
void reference_fill(Display::PageBits& bits, int x0, int y0, bool region) {
  auto get = [&](int x, int y) { return (bits[y * 90 + x / 8] >> (7 - x % 8)) & 1; };
  auto flip = [&](int x, int y) { bits[y * 90 + x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8)); };
  std::deque<std::pair<int, int>> queue{{x0, y0}};
  flip(x0, y0);
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kHeight || get(nx, ny) != region) continue;
      flip(nx, ny);
      queue.push_back({nx, ny});
    }
  }
}

TEST(DisplayFill, MatchesAPixelByPixelFillOnARandomPage) {
  for (const bool lit_region : {false, true}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      Display d;
      // About a third of the pixels are borders: the rest percolates into one large maze.
      for (uint8_t& byte : d.bits_for_writing(0)) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit) {
          seed = seed * 1664525u + 1013904223u;
          b = static_cast<uint8_t>((b << 1) | ((seed >> 16) % 3 == 0));
        }
        byte = lit_region ? static_cast<uint8_t>(~b) : b;
      }
      d.set_pixel(pt(360, 174), lit_region ? kForeground : kBackground);
      Display::PageBits expected = d.bits(0);
      reference_fill(expected, 360, 174, lit_region);
      int changed = 0;
      for (std::size_t i = 0; i < expected.size(); ++i)
        changed += std::popcount(static_cast<uint8_t>(expected[i] ^ d.bits(0)[i]));
      ASSERT_GT(changed, 50000);  // a maze, not a pocket
      const int16_t colour = lit_region ? 0 : 1;
      d.flood_fill(pt(360, 174), colour, colour);
      EXPECT_EQ(d.bits(0), expected) << lit_region << " " << seed;
    }
  }
}

}  // namespace
}  // namespace scr
