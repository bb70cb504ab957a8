// Circle outlines: extents, symmetry, clipping and refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/display.h"

namespace scr {
namespace {

// Draws circles on fresh displays and judges them by the pixels lit on page 0. The scan below
// reduces a page to its outermost lit columns and rows plus a count, which the size, clipping and
// refusal tests compare with exact numbers. The starting values are inverted, so the first lit
// pixel replaces all four limits, and a blank page keeps left 720, right -1 and a count of 0.
struct Extent {
  int left = kWidth, right = -1, top = kHeight, bottom = -1, lit = 0;
};

Extent extent(const Display& d) {
  Extent e;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!d.pixel(0, x, y)) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
      ++e.lit;
    }
  }
  return e;
}

// The vertical half-axis comes from the radius after rounding, at a ratio of about 0.64. Radius
// 2.5 rounds to even, 2, and 2 x 0.64 = 1.28 gives 1; scaling 2.5 itself would give 1.6 and so 2.
TEST(DisplayCircle, SemiAxesAreTheRoundedRadiusAndItsAspectScaledValue) {
  struct Case {
    float radius;
    int across, up;
  } cases[] = {{10, 10, 6},  {0, 0, 0},      {1, 1, 1},       {2.5f, 2, 1},
               {3.5f, 4, 3}, {100, 100, 64}, {160, 160, 103}, {0.4f, 0, 0}};
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    d.draw_circle(pt(360, 174), c.radius, 7);
    const Extent e = extent(d);
    EXPECT_EQ(e.left, 360 - c.across) << c.radius;
    EXPECT_EQ(e.right, 360 + c.across) << c.radius;
    EXPECT_EQ(e.top, 174 - c.up) << c.radius;
    EXPECT_EQ(e.bottom, 174 + c.up) << c.radius;
    EXPECT_EQ(d.last_point(), (PixelXY{360, 174}));
  }
}

TEST(DisplayCircle, OutlineIsSymmetricAndConnected) {
  Display d;
  d.draw_circle(pt(200, 150), 40, 1);
  EXPECT_FALSE(d.pixel(0, 200, 150));  // an outline, not a disc
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!d.pixel(0, x, y)) continue;
      // The centre is (200, 150), so the mirror of x is 400 - x and that of y is 300 - y.
      EXPECT_TRUE(d.pixel(0, 400 - x, y)) << x << "," << y;
      EXPECT_TRUE(d.pixel(0, x, 300 - y)) << x << "," << y;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && d.pixel(0, x + dx, y + dy);
      // A closed outline enters and leaves each pixel, so fewer than two lit neighbours means a
      // gap.
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
  }
}

TEST(DisplayCircle, EachPixelIsClippedAndFarCirclesDrawNothing) {
  Display corner;
  corner.draw_circle(pt(0, 0), 50, 1);
  const Extent e = extent(corner);
  EXPECT_EQ(e.left, 0);
  EXPECT_EQ(e.right, 50);
  EXPECT_EQ(e.top, 0);
  EXPECT_EQ(e.bottom, 32);

  struct Case {
    Point centre;
    float radius;
  } far[] = {{pt(360, 174), 30000}, {pt(-32768, -32768), 32767}, {ptf(1e9f, 5), 100}};
  // The second circle ends one pixel short of the screen: -32768 + 32767 = -1.
  for (const Case& c : far) {
    Display d;
    d.draw_circle(c.centre, c.radius, 1);
    EXPECT_EQ(extent(d).lit, 0) << c.radius;
  }
}

TEST(DisplayCircle, BadRadiusOrColourFails) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float radius;
    int16_t colour;
  } cases[] = {{-1, 1}, {-0.25f, 1}, {kNaN, 1}, {kInf, 1}, {-kInf, 1}, {40000, 1}, {10, -2}};
  // -0.25 would round to a valid 0, so the sign has to be tested before rounding.
  for (const Case& c : cases) {
    Display d;
    try {
      d.draw_circle(pt(100, 100), c.radius, c.colour);
      ADD_FAILURE() << c.radius << " " << c.colour;
    } catch (const IllegalFunctionCall& e) {
      EXPECT_EQ(e.place(), "draw_circle");
    }
  }
  Display d;
  d.draw_circle(pt(100, 100), 5, 256);  // low byte 0: drawn dark
  EXPECT_FALSE(d.drawing_colour_lit());
  EXPECT_EQ(extent(d).lit, 0);
}

}  // namespace
}  // namespace scr
