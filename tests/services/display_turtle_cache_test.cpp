// A command string drawn again with the same values and turtle state reuses what it drew the
// first time; the result must be that of running the string in full, wherever it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/display.h"

namespace scr {
namespace {

constexpr const char* kLeftHalf =
    "C12;BU12;g1;l3;r3;d1;l1;g1;d2;g1;d1;l8;d5;r8;d2;f1;d3;f1;d3;l3;d3;r4;f1";
constexpr const char* kRightHalf =
    "C12;bu12;f1;r3;l3;d1;r1;f1;d2;f1;d1;r8;d5;l8;d2;g1;d3;g1;d3;r3;d3;l4;g1";

// Five zero-length pen-up moves read more values than any reused drawing keys on, so the
// string behind them always runs in full; they change nothing else.
constexpr const char* kRunInFull = "BR=BR=BR=BR=BR=";

struct Call {
  std::string commands;
  std::vector<int16_t> values;
};

Call in_full(const Call& call) {
  Call full{kRunInFull + call.commands, {0, 0, 0, 0, 0}};
  full.values.insert(full.values.end(), call.values.begin(), call.values.end());
  return full;
}

// The turtle state a call starts from, and where.
struct Start {
  int16_t angle, scale;
  int16_t colour;  // of the point that restarts the pen
  Point at;
  bool continue_pen = false;  // keep the pen's fraction from a turned move instead
};

void prepare(Display& d, const Start& s) {
  const int16_t turn[] = {s.angle};
  d.draw_commands("TA=", turn);
  const int16_t scale[] = {s.scale};
  d.draw_commands("S=", scale);
  d.set_pixel(s.at, s.colour);
  if (s.continue_pen) d.draw_commands("BR1;BD1");
}

void draw(Display& d, const Start& s, const Call& call) {
  prepare(d, s);
  try {
    d.draw_commands(call.commands, call.values);
  } catch (const IllegalFunctionCall&) {
    d.set_pixel(pt(0, 0), 1);  // leave a trace of the refusal in the picture
  }
}

// Everything a later operation can see: both pages, the last point, the drawing colour, and
// where the pen goes next (its fraction of a pixel, scale and angle).
void expect_same(const Display& got, const Display& want, const std::string& what) {
  EXPECT_EQ(got.bits(0), want.bits(0)) << what;
  EXPECT_EQ(got.bits(1), want.bits(1)) << what;
  EXPECT_EQ(got.last_point(), want.last_point()) << what;
  EXPECT_EQ(got.drawing_colour_lit(), want.drawing_colour_lit()) << what;
  Display g = got, w = want;
  for (int i = 0; i < 7; ++i) {
    g.draw_commands("BR1;D1");
    w.draw_commands("BR1;D1");
    EXPECT_EQ(g.last_point(), w.last_point()) << what << " then move " << i;
  }
  EXPECT_EQ(g.bits(g.active_page()), w.bits(w.active_page())) << what << " then moves";
}

const std::vector<Call> kCalls = {
    {kLeftHalf, {}},
    {kRightHalf, {}},
    {"R5;BD2;L5", {}},        // the drawing colour on entry, dark after a background point
    {"C1;U=;E=;C0", {4, 3}},  // the colour set after the last line stays
    {"TA=;S=;R9;U3;BF4;G2", {-135, 7}},  // turn and scale changed on the way
    {"BR0;R0;D0", {}},                   // moves to the same pixel
    {"C1;R6;C0;L3", {}},                 // a colour change between lines: runs in full
    {"R4;S0;U2", {}},                    // refused after its first line
};

const std::vector<Start> kStarts = {
    {0, 4, kBackground, pt(300, 200)},   {-35, 4, kBackground, pt(300, 200)},
    {90, 2, kForeground, pt(100, 60)},   {-270, 9, kBackground, pt(400, 100), true},
    {15, 4, kBackground, pt(3, 2)},       // the footprint crosses the top left corner
    {200, 4, kBackground, pt(716, 344)},  // and the bottom right one
    {45, 4, kBackground, pt(360, -4)},    // starting off the screen
    {-90, 4, kForeground, pt(20, 173)},   // just inside the left edge
    {120, 3, kBackground, pt(700, 12)},
};

TEST(DisplayTurtleCache, ARepeatedCallDrawsAsARunInFull) {
  for (std::size_t c = 0; c < kCalls.size(); ++c) {
    for (std::size_t first = 0; first < kStarts.size(); ++first) {
      for (std::size_t again = 0; again < kStarts.size(); ++again) {
        // The same call at one start on page 1, then, on page 0, at another start with the
        // same turtle state (a reuse) or a different one.
        const Start& a = kStarts[first];
        Start b = kStarts[again];
        b.angle = a.angle, b.scale = a.scale, b.colour = a.colour;
        if (again % 3 == 0) b.angle = static_cast<int16_t>(b.angle + 10);
        Display got, want;
        for (Display* d : {&got, &want}) {
          d->draw_line(pt(200, 100), pt(520, 250), 1, kFilledBox);  // something to clear
          d->copy_page(0, 1);
          d->set_pages(1, std::nullopt);
        }
        draw(got, a, kCalls[c]);
        draw(want, a, in_full(kCalls[c]));
        got.set_pages(0, std::nullopt);
        want.set_pages(0, std::nullopt);
        for (int repeat = 0; repeat < 2; ++repeat) {
          draw(got, b, kCalls[c]);
          draw(want, b, in_full(kCalls[c]));
        }
        expect_same(got, want,
                    kCalls[c].commands + " from start " + std::to_string(first) + " then " +
                        std::to_string(again));
      }
    }
  }
}

// Many calls in turn, more than are kept: each still draws as in full when it comes back.
TEST(DisplayTurtleCache, CallsPushedOutAndBroughtBackStayExact) {
  Display got, want;
  for (int round = 0; round < 3; ++round) {
    for (int16_t angle = 0; angle < 360; angle = static_cast<int16_t>(angle + 4)) {
      const int16_t x = static_cast<int16_t>(30 + (angle * 7) % 660);
      const int16_t y = static_cast<int16_t>(20 + (angle * 3) % 310);
      const Start s{static_cast<int16_t>(-angle), 4, kBackground, pt(x, y)};
      const Call call{angle % 8 == 0 ? kRightHalf : kLeftHalf, {}};
      draw(got, s, call);
      draw(want, s, in_full(call));
    }
    expect_same(got, want, "round " + std::to_string(round));
  }
}

// A reading replaced by another string must not bring back what the old one drew.
TEST(DisplayTurtleCache, ANewReadingOfASlotDrawsItsOwnString) {
  Display got, want;
  const Start s{0, 4, kBackground, pt(300, 150)};
  for (int round = 0; round < 2; ++round) {
    for (int n = 1; n <= 40; ++n) {
      const Call call{"R" + std::to_string(n % 9) + ";D" + std::to_string(n % 5), {}};
      got.clear_active();
      want.clear_active();
      draw(got, s, call);
      draw(want, s, in_full(call));
      ASSERT_EQ(got.bits(0), want.bits(0)) << call.commands << " round " << round;
      ASSERT_EQ(got.last_point(), want.last_point()) << call.commands;
    }
  }
}

}  // namespace
}  // namespace scr
