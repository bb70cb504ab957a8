// Pixels, lines, boxes, points and pages of the graphics screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/display.h"
#include "tests/services/display_counts.h"

namespace scr {
namespace {

using testing_support::lit_count;

// Checks the drawing calls by counting lit pixels, probing single ones or comparing whole pages,
// mostly on a fresh display for each case. Every drawing call also moves the last point, from
// which relative points are measured, so tests that chain calls depend on their order. The last
// point is kept even when it lies off the screen, while the pixels themselves are clipped. Refused
// calls must throw an error naming the operation, and a refused page switch must leave the state
// as it was.
TEST(DisplayColour, OnlyWhetherTheLowByteIsZeroCounts) {
  struct Case {
    int16_t colour;
    bool lit;
  } cases[] = {{4, true},    {15, true}, {1, true},     {-1, true},
               {256, false}, {0, false}, {0x1FF, true}, {static_cast<int16_t>(0x8000), false}};
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    // On a blank screen a dark pixel would look the same as no drawing at all.
    d.draw_line(pt(10, 10), pt(10, 10), kForeground, kLine);  // something lit under the pixel
    d.set_pixel(pt(10, 10), c.colour);
    EXPECT_EQ(d.pixel(0, 10, 10), c.lit) << c.colour;
    EXPECT_EQ(d.drawing_colour_lit(), c.lit) << c.colour;
  }
}

TEST(DisplayBox, FilledBoxLightsEveryPixelOfTheRectangleAndNoOther) {
  Display d;
  d.select_mode();
  d.draw_line(pt(100, 25), pt(500, 200), 4, kFilledBox);
  // Both corners belong to the box: 500 - 100 + 1 = 401 columns and 200 - 25 + 1 = 176 rows.
  EXPECT_EQ(lit_count(d), 401 * 176);
  EXPECT_TRUE(d.pixel(0, 100, 25));
  EXPECT_TRUE(d.pixel(0, 500, 200));
  EXPECT_FALSE(d.pixel(0, 99, 25));
  EXPECT_FALSE(d.pixel(0, 501, 200));
  EXPECT_FALSE(d.pixel(0, 100, 24));
  EXPECT_FALSE(d.pixel(0, 500, 201));
  EXPECT_EQ(d.last_point(), (PixelXY{500, 200}));
}

// A box is clipped side by side, not shrunk to the screen, so a side that lies outside leaves no
// line along the edge. From (-10, -10) to (10, 10) only column 10 and row 10 show, 11 pixels each
// with one shared corner: 21.
TEST(DisplayBox, ShapesAreClippedToTheScreen) {
  struct Case {
    Point a, b;
    int shape;
    int lit;
  } cases[] = {
      {pt(10, 340), pt(20, 349), kFilledBox, 11 * 8},  // drawn only down to y 347
      {pt(-32768, -32768), pt(32767, 32767), kFilledBox, kWidth * kHeight},
      {pt(-32768, -32768), pt(32767, 32767), kBox, 0},  // every side off the screen
      {pt(-10, -10), pt(10, 10), kBox, 21},             // right and bottom sides only
      {pt(715, 5), pt(730, 9), kBox, 5 + 5 + 3},        // left side and two clipped sides
      {pt(3, 7), pt(12, 7), kBox, 10},                  // a flat box is one row
      {pt(-32768, 174), pt(32767, 174), kLine, kWidth},
      {pt(360, 32767), pt(360, -32768), kLine, kHeight},
      {pt(0, 0), pt(347, 347), kLine, 348},
      {pt(-5, 3), pt(-5, 300), kLine, 0},
  };
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    d.draw_line(c.a, c.b, 1, c.shape);
    EXPECT_EQ(lit_count(d), c.lit) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
}

TEST(DisplayLine, EveryColumnHoldsTheNearestPixelOfTheIdealLine) {
  // x-major lines, some with ends far off the screen: each column in view must hold exactly one
  // lit pixel, the ideal y rounded (either pixel on a tie), and both end pixels are drawn.
  struct Case {
    int16_t x0, y0, x1, y1;
  } cases[] = {{-100, -50, 820, 410},    {0, 0, 719, 347},   {719, 0, 0, 347},
               {-30000, 300, 30000, 10}, {5, 100, 600, 130}, {600, 130, 5, 100},
               {-2000, -800, 3000, 1200}};
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    d.draw_line(pt(c.x0, c.y0), pt(c.x1, c.y1), kForeground, kLine);
    // The differences are taken as int, so a span of 60000 does not overflow the 16-bit fields.
    const double slope = double(c.y1 - c.y0) / double(c.x1 - c.x0);
    for (int x = 0; x < kWidth; ++x) {
      const double ideal = c.y0 + slope * (x - c.x0);
      int count = 0;
      for (int y = 0; y < kHeight; ++y) {
        if (!d.pixel(0, x, y)) continue;
        ++count;
        // Half a pixel is the most that rounding can be off; the small extra absorbs error in the
        // double arithmetic on exact ties.
        EXPECT_LE(std::abs(y - ideal), 0.5 + 1e-9) << x << "," << y;
      }
      const bool in_span = x >= std::min(c.x0, c.x1) && x <= std::max(c.x0, c.x1);
      // Between 0.5 and 346.5 the pixels above and below the ideal y are both on the screen, so
      // the count must be 1. Nearer the edge the right pixel may be clipped away.
      if (in_span && ideal >= 0.5 && ideal <= kHeight - 1.5) {
        EXPECT_EQ(count, 1) << "column " << x;
      }
    }
    for (auto [x, y] : {std::pair{c.x0, c.y0}, std::pair{c.x1, c.y1}})
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
        EXPECT_TRUE(d.pixel(0, x, y));
      }
  }
}

// Ties have to fall the same way from either end. The line from (-500, 30) to (900, 31) passes
// through y 30.5 at x 200, and both directions must choose the same row there.
TEST(DisplayLine, ReverseDirectionLightsTheSamePixels) {
  const std::pair<PixelXY, PixelXY> lines[] = {
      {{3, 4}, {40, 300}}, {{700, 2}, {8, 9}}, {{-500, 30}, {900, 31}}, {{100, 100}, {101, 340}}};
  for (const auto& [a, b] : lines) {
    Display forward, backward;
    forward.draw_line(pt(a.x, a.y), pt(b.x, b.y), 1, kLine);
    backward.draw_line(pt(b.x, b.y), pt(a.x, a.y), 1, kLine);
    EXPECT_EQ(forward.bits(0), backward.bits(0));
    // Two blank pages would also compare equal.
    EXPECT_GT(lit_count(forward), 0);
  }
}

// The highest bit belongs to the first point and the pattern repeats every 16 pixels. The line
// runs right to left, so 0xF0C0 lights x 31 to 28, then 23 and 22, and the same again 16 columns
// further left.
TEST(DisplayLine, StylePatternStartsAtTheFirstPoint) {
  Display d;
  d.draw_line(pt(31, 5), pt(0, 5), 1, kLine, static_cast<int16_t>(0xF0C0));
  for (int i = 0; i < 32; ++i) {
    const bool on = (0xF0C0 >> (15 - i % 16)) & 1;
    EXPECT_EQ(d.pixel(0, 31 - i, 5), on) << i;
  }
}

TEST(DisplayLine, UnknownShapeFails) {
  Display d;
  for (int shape : {-1, 3, 100}) {
    try {
      d.draw_line(pt(0, 0), pt(5, 5), 1, shape);
      ADD_FAILURE() << shape;
    } catch (const IllegalFunctionCall& e) {
      EXPECT_EQ(e.place(), "draw_line");
    }
  }
}

TEST(DisplayPoint, SetPixelOffTheScreenDrawsNothingButMovesTheLastPoint) {
  Display d;
  d.select_mode();
  d.set_pixel(pt(50, 500), kForeground);
  EXPECT_EQ(lit_count(d), 0);
  // The last point keeps y 500 unclipped, so later relative points start from there.
  EXPECT_EQ(d.last_point(), (PixelXY{50, 500}));
}

// Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4. The value just below 0.5 must give
// 0; adding 0.5 in single precision and cutting off would give 1. NaN becomes -32768, and values
// out of range stop at the nearest 16-bit limit.
TEST(DisplayPoint, SingleCoordinatesRoundToNearestEvenAndSaturate) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y;
    PixelXY expected;
  } cases[] = {{2.5f, 3.5f, {2, 4}},
               {-2.5f, -0.5f, {-2, 0}},
               {0.49999997f, 719.5f, {0, 720}},
               {std::nanf(""), 5.0f, {-32768, 5}},
               {kInf, -kInf, {32767, -32768}},
               {1e10f, -1e10f, {32767, -32768}},
               {32767.4f, -32768.4f, {32767, -32768}}};
  for (const Case& c : cases) {
    Display d;
    d.set_pixel(ptf(c.x, c.y), 1);
    EXPECT_EQ(d.last_point(), c.expected) << c.x << "," << c.y;
  }
}

TEST(DisplayPoint, RelativePointsChainFromTheLastAndTheFirstPoint) {
  Display d;
  d.select_mode();
  // A background pixel sets the last point without lighting anything.
  d.set_pixel(pt(200, 100), kBackground);
  // The first point counts from (200, 100), giving (170, 76); the second counts from the first,
  // giving (230, 124).
  d.draw_line(rel(-30, -24), rel(60, 48), 1, kBox);
  // The sides are 61 and 49 pixels long, and the 4 corners would otherwise be counted twice.
  EXPECT_EQ(lit_count(d), 2 * 61 + 2 * 49 - 4);
  for (auto [x, y] : {std::pair{170, 76}, {230, 76}, {170, 124}, {230, 124}})
    EXPECT_TRUE(d.pixel(0, x, y)) << x << "," << y;
  EXPECT_EQ(d.last_point(), (PixelXY{230, 124}));

  // "From the last point": a line continuing where the previous one ended.
  d.draw_line(last_point(), pt(240, 124), 1, kLine);
  EXPECT_TRUE(d.pixel(0, 235, 124));
}

TEST(DisplayPoint, RelativeSumsBeyondSixteenBitsSaturateButStillClip) {
  Display d;
  d.select_mode();
  d.set_pixel(pt(32000, 100), kBackground);
  // The first point, 62000, is kept wide, so the second one is 62000 - 32768, not 32767 - 32768.
  d.draw_line(rel(30000, 0), rel(-32768, 0), 1, kLine);
  // 32000 + 30000 = 62000, and 62000 - 32768 = 29232. Cutting the first point to 32767 would give
  // -1 instead.
  EXPECT_EQ(d.last_point(), (PixelXY{29232, 100}));
  EXPECT_EQ(lit_count(d), 0);
  d.set_pixel(pt(-32768, 10), kBackground);
  d.set_pixel(rel(-32768, 0), 1);
  // The sum is -65536, which stops at -32768 and does not wrap round to 0, where a pixel would
  // light up.
  EXPECT_EQ(d.last_point(), (PixelXY{-32768, 10}));
  d.draw_line(pt(32767, 20), rel(-32767, 0), 1, kLine);  // second point (0,20)
  // Exactly one row is lit, so the calls before this line left nothing on the screen.
  EXPECT_EQ(lit_count(d), kWidth);
  EXPECT_EQ(d.last_point(), (PixelXY{0, 20}));
}

TEST(DisplayPages, CopyPageAndPageSwitching) {
  Display d;
  d.select_mode();
  d.draw_line(pt(0, 0), pt(719, 347), 1, kLine);
  // The version must grow when a copy changes a page, and must stay the same when a page is copied
  // onto itself.
  const uint64_t before = d.version(1);
  d.copy_page(0, 1);
  EXPECT_EQ(d.bits(1), d.bits(0));
  EXPECT_GT(d.version(1), before);

  const uint64_t same = d.version(0);
  d.copy_page(0, 0);
  EXPECT_EQ(d.version(0), same);

  // An empty second argument leaves the visible page as it is.
  d.set_pages(1, std::nullopt);
  EXPECT_EQ(d.active_page(), 1);
  EXPECT_EQ(d.visible_page(), 0);
  d.clear_active();
  EXPECT_EQ(lit_count(d, 1), 0);
  EXPECT_GT(lit_count(d, 0), 0);
  // Clearing also returns the last point to the middle of the screen, 720 / 2 and 348 / 2.
  EXPECT_EQ(d.last_point(), (PixelXY{360, 174}));

  for (auto [source, destination] : {std::pair{2, 0}, {0, -1}}) {
    try {
      d.copy_page(source, destination);
      ADD_FAILURE();
    } catch (const IllegalFunctionCall& e) {
      EXPECT_EQ(e.place(), "copy_page");
    }
  }
  try {
    // The active page given is valid and only the visible one is not, so both must be checked
    // before either is stored. The error names set_screen, not the method called.
    d.set_pages(0, 2);
    ADD_FAILURE();
  } catch (const IllegalFunctionCall& e) {
    EXPECT_EQ(e.place(), "set_screen");
  }
  EXPECT_EQ(d.active_page(), 1);  // a failed switch changes nothing
  // Selecting the mode again returns both the active and the visible page to 0.
  d.select_mode();
  EXPECT_EQ(d.active_page(), 0);
  EXPECT_EQ(d.visible_page(), 0);
}

}  // namespace
}  // namespace scr
