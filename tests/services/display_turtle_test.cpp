// Turtle command strings: moves, scale, rotation, colour, pen position and refused strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/display.h"
#include "tests/services/display_counts.h"

namespace scr {
namespace {

using testing_support::lit_count;

// The symbol halves, drawn from the centre.
constexpr const char* kLeftHalf =
    "C12;BU12;g1;l3;r3;d1;l1;g1;d2;g1;d1;l8;d5;r8;d2;f1;d3;f1;d3;l3;d3;r4;f1";
constexpr const char* kRightHalf =
    "C12;bu12;f1;r3;l3;d1;r1;f1;d2;f1;d1;r8;d5;l8;d2;g1;d3;g1;d3;r3;d3;l4;g1";

TEST(DisplayTurtle, MovesFromTheLastPoint) {
  struct Case {
    std::string commands;
    std::vector<int16_t> values;
    PixelXY end;
    int lit;
  } cases[] = {
      {"BU12", {}, {100, 88}, 0},
      {"S4R3", {}, {103, 100}, 4},
      {"R3", {}, {103, 100}, 4},  // scale 0 acts as 4
      {"U5", {}, {100, 95}, 6},
      {"d5", {}, {100, 105}, 6},
      {"L2", {}, {98, 100}, 3},
      {"E2", {}, {102, 98}, 3},
      {"F2", {}, {102, 102}, 3},
      {"G2", {}, {98, 102}, 3},
      {"H2", {}, {98, 98}, 3},
      {"U-5", {}, {100, 105}, 6},
      {"R", {}, {101, 100}, 2},  // a missing number is 1
      {" r 3 ;\tu 2;", {}, {103, 98}, 6},
      {"R=;D=", {7, -2}, {107, 98}, 10},
      {"S8R3", {}, {106, 100}, 7},
      {"S1R3", {}, {100, 100}, 1},  // 3 / 4 truncated to 0 pixels
      {"S3R5", {}, {103, 100}, 4},  // 15 / 4 truncated to 3
      {"S3L5", {}, {97, 100}, 4},   // truncated toward zero
      {"BR2BD2R1", {}, {103, 102}, 2},
      {"BC0R1", {}, {101, 100}, 0},  // B waits for the next move; C0 draws dark
  };
  for (const Case& c : cases) {
    Display d;
    d.select_mode();
    d.set_pixel(pt(100, 100), kForeground);
    d.set_pixel(pt(100, 100), kBackground);
    d.draw_commands("C1");
    d.draw_commands(c.commands, c.values);
    EXPECT_EQ(d.last_point(), c.end) << c.commands;
    EXPECT_EQ(lit_count(d), c.lit) << c.commands;
  }
}

TEST(DisplayTurtle, TurnAngleRotatesWithTheAspectCorrection) {
  struct Case {
    const char* commands;
    PixelXY end;
  } cases[] = {
      {"TA90BR10", {100, 94}},    // 6.445 pixels up from the pen at 100.5
      {"TA90BU10", {84, 100}},    // 15.52 pixels left
      {"TA-90BR10", {100, 106}},  // -90 is 270
      {"TA270BR10", {100, 106}}, {"TA180BR10", {90, 100}}, {"TA360BR10", {110, 100}},
      {"TA0BR10", {110, 100}},   {"TA45BR10", {107, 95}},  // (7.07, -4.56) from 100.5
      {"TA90S8BR10", {100, 87}},                           // 20 pixels right turned: 12.89 up
  };
  for (const Case& c : cases) {
    Display d;
    d.set_pixel(pt(100, 100), kBackground);
    d.draw_commands(c.commands);
    EXPECT_EQ(d.last_point(), c.end) << c.commands;
  }
}

TEST(DisplayTurtle, PenKeepsFractionsUntilAPointOperationMovesTheLastPoint) {
  Display d;
  d.set_pixel(pt(100, 100), kBackground);
  d.draw_commands("TA90");
  // Each move is 0.6445 pixels up; whole-pixel steps would give 10 or 0 pixels in all.
  for (int i = 0; i < 10; ++i) d.draw_commands("BR1");
  EXPECT_EQ(d.last_point(), (PixelXY{100, 94}));

  d.set_pixel(pt(200, 50), kBackground);  // the pen restarts at (200.5, 50.5)
  d.draw_commands("BR1");
  EXPECT_EQ(d.last_point(), (PixelXY{200, 49}));  // rotation carried over

  d.clear_active();  // resets scale and angle, last point (360,174)
  d.draw_commands("BR4");
  EXPECT_EQ(d.last_point(), (PixelXY{364, 174}));
}

TEST(DisplayTurtle, DrawsInTheColourOfTheLastDrawingOperation) {
  Display d;
  d.draw_line(pt(0, 10), pt(719, 10), 1, kLine);
  d.set_pixel(pt(10, 10), kBackground);  // also makes the drawing colour dark
  d.draw_commands("R5");
  for (int x = 10; x <= 15; ++x) EXPECT_FALSE(d.pixel(0, x, 10)) << x;
  d.draw_commands("C256R5");
  EXPECT_FALSE(d.pixel(0, 20, 10));
  d.draw_commands("BD1C13R5");
  EXPECT_TRUE(d.pixel(0, 25, 11));
  EXPECT_TRUE(d.drawing_colour_lit());
}

TEST(DisplayTurtle, FarMovesAreClippedAndThePenNeverOverflows) {
  Display d;
  d.set_pixel(pt(360, 174), kBackground);
  d.draw_commands("C1S255");
  for (int i = 0; i < 200; ++i) d.draw_commands("R32767");
  EXPECT_EQ(d.last_point().x, 32767);
  d.draw_commands("BL32767L32767");    // far off: nothing lit
  EXPECT_EQ(lit_count(d), 720 - 360);  // only the first move crossed the screen
  EXPECT_EQ(d.last_point().y, 174);
}

TEST(DisplayTurtle, RefusedStrings) {
  struct Case {
    const char* commands;
    std::vector<int16_t> values;
  } cases[] = {{"X", {}},     {"R1Q", {}},   {"C", {}},      {"S", {}},    {"S0", {}},
               {"S256", {}},  {"TA361", {}}, {"TA-361", {}}, {"T5", {}},   {"R=", {}},
               {"R=R=", {1}}, {"U-", {}},    {"R99999", {}}, {"R1.5", {}}, {"N5", {}}};
  for (const Case& c : cases) {
    Display d;
    try {
      d.draw_commands(c.commands, c.values);
      ADD_FAILURE() << c.commands;
    } catch (const IllegalFunctionCall& e) {
      EXPECT_EQ(e.place(), "draw_commands");
    }
  }
  Display d;
  d.draw_commands("S255TA-360TA360C1;R-32768", {});  // limits accepted
}

// The symbol outline described for the flight display: both halves closed, filled solid.
void draw_symbol(Display& d, int16_t angle) {
  const int16_t values[] = {angle};
  d.draw_commands("TA=", values);
  d.draw_commands("S4");
  d.set_pixel(pt(300, 200), kBackground);
  d.draw_commands(kLeftHalf);
  d.set_pixel(pt(300, 200), kBackground);
  d.draw_commands(kRightHalf);
  d.flood_fill(pt(300, 200), 12, 12);
}

TEST(DisplayTurtle, UnturnedSymbolPassesThroughItsOutlinePoints) {
  Display d;
  draw_symbol(d, 0);
  const std::pair<int, int> left[] = {
      {0, -12}, {-1, -11}, {-4, -11}, {-1, -10}, {-2, -10}, {-3, -9}, {-3, -7},
      {-4, -6}, {-4, -5},  {-12, -5}, {-12, 0},  {-4, 0},   {-4, 2},  {-3, 3},
      {-3, 6},  {-2, 7},   {-2, 10},  {-5, 10},  {-5, 13},  {-1, 13}, {0, 14}};
  for (auto [x, y] : left) {
    EXPECT_TRUE(d.pixel(0, 300 + x, 200 + y)) << x << "," << y;
    EXPECT_TRUE(d.pixel(0, 300 - x, 200 + y)) << -x << "," << y;
  }
  // Filled, and nothing outside the outline's bounds.
  EXPECT_TRUE(d.pixel(0, 300, 200));
  EXPECT_TRUE(d.pixel(0, 290, 197));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (d.pixel(0, x, y)) {
        EXPECT_LE(std::abs(x - 300), 12) << x << "," << y;
        EXPECT_TRUE(y >= 188 && y <= 214) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(d.last_point(), (PixelXY{300, 200}));
}

TEST(DisplayTurtle, TurnedSymbolStaysClosedAndInsideTheSavedRectangle) {
  for (int heading = 0; heading <= 360; ++heading) {
    Display d;
    draw_symbol(d, static_cast<int16_t>(-heading));
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!d.pixel(0, x, y)) continue;
        ++lit;
        ASSERT_LE(std::abs(x - 300), 23) << "heading " << heading;
        ASSERT_LE(std::abs(y - 200), 15) << "heading " << heading;
      }
    }
    EXPECT_GT(lit, 200) << "heading " << heading;  // filled inside, not just an outline
  }
}

}  // namespace
}  // namespace scr
