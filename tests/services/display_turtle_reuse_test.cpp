// Command strings read once and run again: values, refusals and many strings must behave as on
// a first reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/display.h"

namespace scr {
namespace {

// The picture and end point of `commands` drawn on a fresh screen from (100, 100).
struct Result {
  Display::PageBits bits;
  PixelXY end;
  bool refused = false;
};
Result fresh(const std::string& commands, std::vector<int16_t> values) {
  Display d;
  d.set_pixel(pt(100, 100), kBackground);
  Result r;
  try {
    d.draw_commands(commands, values);
  } catch (const IllegalFunctionCall&) {
    r.refused = true;
  }
  r.bits = d.bits(0);
  r.end = d.last_point();
  return r;
}

TEST(DisplayTurtleReuse, ASecondRunTakesTheValuesOfItsOwnCall) {
  Display d;
  const std::string commands = "TA=;R=;BD=;L3";
  const std::vector<std::vector<int16_t>> calls = {{30, 9, 4}, {-90, 5, -2}, {0, 1, 7}};
  for (const auto& values : calls) {
    d.clear_active();
    d.set_pixel(pt(100, 100), kBackground);
    d.draw_commands(commands, values);
    const Result expected = fresh(commands, values);
    EXPECT_EQ(d.bits(0), expected.bits) << values[0];
    EXPECT_EQ(d.last_point(), expected.end) << values[0];
  }
}

TEST(DisplayTurtleReuse, ARefusedStringDrawsUpToTheFaultEveryTime) {
  struct Case {
    std::string commands;
    std::vector<int16_t> values;
  } cases[] = {
      {"C1;R4;X1;D4", {}},                        // unknown command after a move
      {"C1;R4;S=;D4", {0}},                       // scale 0 from a value
      {"C1;R4;TA=;D4", {361}}, {"C1;R4;D=", {}},  // a value missing
      {"C1;R4;S300;D4", {}},
  };
  for (const Case& c : cases) {
    Display d;
    for (int run = 0; run < 3; ++run) {
      d.clear_active();
      d.set_pixel(pt(100, 100), kBackground);
      EXPECT_THROW(d.draw_commands(c.commands, c.values), IllegalFunctionCall) << c.commands;
      EXPECT_TRUE(d.pixel(0, 104, 100)) << c.commands << " run " << run;
      EXPECT_EQ(d.last_point(), (PixelXY{104, 100})) << c.commands << " run " << run;
    }
  }
}

TEST(DisplayTurtleReuse, ManyDifferentStringsInTurnStayDistinct) {
  Display d;
  for (int round = 0; round < 3; ++round) {
    for (int n = 1; n <= 40; ++n) {
      const std::string commands = "BR" + std::to_string(n) + ";D" + std::to_string(n % 7);
      d.clear_active();
      d.set_pixel(pt(100, 100), kBackground);
      d.draw_commands(commands);
      const Result expected = fresh(commands, {});
      ASSERT_EQ(d.last_point(), expected.end) << commands;
      ASSERT_EQ(d.bits(0), expected.bits) << commands;
    }
  }
}

}  // namespace
}  // namespace scr
