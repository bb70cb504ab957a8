// Flying off the screen, far away and back: the picture stays intact and nothing overflows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flyboard/conversions.h"
#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

TEST(Conversions, SaturateInsteadOfOverflowing) {
  struct Case {
    float value;
    int16_t floored, rounded;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {2.5f, 2, 2},
      {3.5f, 3, 4},
      {-0.5f, -1, 0},
      {-2.5f, -3, -2},
      {32767.9f, 32767, 32767},
      {40000.0f, 32767, 32767},
      {-32768.5f, -32768, -32768},
      {-1e9f, -32768, -32768},
      {inf, 32767, 32767},
      {-inf, -32768, -32768},
      {std::nanf(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flyboard::floor_to_int16(c.value), c.floored) << c.value;
    EXPECT_EQ(flyboard::round_to_int16(c.value), c.rounded) << c.value;
  }
}

class FlightEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    h.program.start_up();
    before = {h.page(0), h.page(1)};
  }
  void fly(int steps, std::vector<Pixel>& track) {
    for (int i = 0; i < steps; ++i) {
      track.push_back({h.program.state().pix_x, h.program.state().pix_y});
      h.program.frame_step();
    }
  }
  void expect_intact(const std::vector<Pixel>& track) {
    expect_only_track_symbol_and_readouts(h, before, track);
  }
  Harness h;
  std::array<scr::Display::PageBits, 2> before;
};

// Out over each edge and back along the same line.
TEST_F(FlightEdges, LeavesTheScreenAndComesBackWithoutDamage) {
  const float headings[] = {0, 90, 180, 270, 45, 225};
  std::vector<Pixel> track;
  for (float out : headings) {
    SCOPED_TRACE(out);
    auto& fb = h.program;
    fb.state().heading = out;
    fb.state().velocity = 10;
    fly(80, track);  // at least 580 pixels across or 400 up or down: well off the screen
    EXPECT_TRUE(fb.state().pix_x < 0 || fb.state().pix_x > 719 || fb.state().pix_y < 0 ||
                fb.state().pix_y > 347);
    fb.state().heading = std::fmod(out + 180, 360);
    fly(80, track);
    EXPECT_TRUE(fb.state().pix_x >= 30 && fb.state().pix_x <= 689 && fb.state().pix_y >= 24 &&
                fb.state().pix_y <= 323);
    expect_intact(track);
  }
}

TEST_F(FlightEdges, EdgeOfTheScreenIsClippedNotRefused) {
  auto& fb = h.program;
  // With no key pressed the centre first leaves the fully saved range at the top.
  std::vector<Pixel> track;
  fly(340, track);
  EXPECT_GE(fb.state().pix_y, 24);
  fly(1, track);
  EXPECT_EQ(fb.state().pix_x, 541);
  EXPECT_EQ(fb.state().pix_y, 23);
  fly(100, track);
  expect_intact(track);
  // The saved rectangle shrank to its part on the screen.
  EXPECT_LT(fb.state().page_background[0].height(), 49);
}

TEST_F(FlightEdges, FarAwayTheCentreSaturatesAndStillComesHome) {
  auto& fb = h.program;
  std::vector<Pixel> track;
  fb.state().pos_x = 33000;  // beyond the 16-bit range
  fb.state().heading = 270;  // flying back left
  fb.state().velocity = 10;
  fly(2, track);
  EXPECT_EQ(fb.state().pix_x, 32767);
  const auto far_pages = std::array{h.page(0), h.page(1)};
  fly(2, track);
  // Nothing is drawn out there but the readouts.
  for (int page = 0; page < 2; ++page) {
    for (Pixel p : differences(far_pages[page], h.page(page))) {
      ASSERT_TRUE(in_readouts(p)) << p.x << "," << p.y;
    }
  }
  while (fb.state().pix_x > 300) fly(1, track);
  EXPECT_GE(fb.state().pix_x, 290);
  // 270 degrees in the program's radians falls just short of due west: a slow drift down.
  EXPECT_GT(fb.state().pix_y, 200);
  EXPECT_LE(fb.state().pix_y, 323);
  EXPECT_TRUE(h.pixel(fb.draw_index() ^ 1, fb.state().pix_x,
                      fb.state().pix_y));  // the symbol is home, shown
  expect_intact(track);
}

// Where an hour at velocity 10 ends up, in eight directions: no fault, nothing drawn.
TEST_F(FlightEdges, AnHourAtTopSpeedInAnyDirection) {
  constexpr float kHour = 216000.0f * 10.0f;
  for (int heading = 0; heading < 360; heading += 45) {
    auto& fb = h.program;
    const float a = static_cast<float>(heading) * 0.01745f;
    fb.state().pos_x = 300 + kHour * std::sin(a);
    fb.state().pos_y = 200 - kHour * 0.73f * std::cos(a);
    fb.state().heading = static_cast<float>(heading);
    fb.state().velocity = 10;
    fb.state().turn_rate = 0;
    std::vector<Pixel> track;
    fly(50, track);
    fb.state().turn_rate = 20;
    fly(50, track);
    EXPECT_TRUE(std::isfinite(fb.state().pos_x) && std::isfinite(fb.state().pos_y)) << heading;
    EXPECT_TRUE(fb.state().pix_x < -1000 || fb.state().pix_x > 1000 || fb.state().pix_y < -1000 ||
                fb.state().pix_y > 1000)
        << heading;
  }
  // The picture away from the start position is untouched.
  for (int page = 0; page < 2; ++page) {
    for (Pixel p : differences(before[page], h.page(page))) {
      ASSERT_TRUE(in_readouts(p) || near_centre(p, 300, 200)) << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace flyboard_test
