// The frame step: pages, track, heading wraps, readouts and the saved backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

class FrameStep : public ::testing::Test {
 protected:
  void SetUp() override {
    h.program.start_up();
    before = {h.page(0), h.page(1)};
  }

  void expect_only_symbol_track_and_readouts(const std::vector<Pixel>& track) {
    expect_only_track_symbol_and_readouts(h, before, track);
  }

  Harness h;
  std::array<scr::Display::PageBits, 2> before;
};

TEST_F(FrameStep, StartFlightLeavesPageZeroActiveAndPageOneShown) {
  auto& fb = h.program;
  EXPECT_EQ(fb.state().draw_page, 0.0f);
  EXPECT_EQ(h.services.display().active_page(), 0);
  EXPECT_EQ(h.services.display().visible_page(), 1);
  EXPECT_EQ(fb.state().heading, 45.0f);
  EXPECT_EQ(fb.state().velocity, 1.0f);
  EXPECT_EQ(fb.state().turn_rate, 0);
  EXPECT_EQ(fb.state().saved_at_x, (std::array<int16_t, 2>{300, 300}));
  EXPECT_EQ(fb.state().saved_at_y, (std::array<int16_t, 2>{200, 200}));
  // Both backgrounds come from page 0, whose centre pixel is lit.
  EXPECT_TRUE(h.pixel(0, 300, 200));
  for (const auto& image : fb.state().page_background) {
    EXPECT_EQ(image.width(), 61);
    EXPECT_EQ(image.height(), 49);
  }
}

TEST_F(FrameStep, DrawsOnTheHiddenPageThenShowsIt) {
  auto& fb = h.program;
  fb.frame_step();
  EXPECT_EQ(h.services.display().visible_page(), 0);
  EXPECT_EQ(h.services.display().active_page(), 1);
  EXPECT_EQ(fb.state().draw_page, 1.0f);
  EXPECT_NE(h.page(0), before[0]);  // the symbol was drawn there
  EXPECT_EQ(h.page(1), before[1]);  // page 1 untouched
  fb.frame_step();
  EXPECT_EQ(h.services.display().visible_page(), 1);
  EXPECT_EQ(h.services.display().active_page(), 0);
  EXPECT_EQ(fb.state().draw_page, 0.0f);
}

TEST_F(FrameStep, HeadingFortyFiveMovesRightAndUp) {
  auto& fb = h.program;
  fb.frame_step();
  EXPECT_NEAR(fb.state().step_x, 0.7071f, 1e-3f);
  EXPECT_NEAR(fb.state().step_y, -0.5162f, 1e-3f);
  EXPECT_EQ(fb.state().pix_x, 300);
  EXPECT_EQ(fb.state().pix_y, 199);
  EXPECT_EQ(fb.state().symbol_angle, -45);
  for (int i = 0; i < 9; ++i) fb.frame_step();
  EXPECT_EQ(fb.state().pix_x, 307);  // 300 + 10 * 0.707
  EXPECT_EQ(fb.state().pix_y, 194);  // 200 - 10 * 0.516
}

TEST_F(FrameStep, HeadingWrapsAndStepSigns) {
  struct Case {
    float heading;
    int16_t turn_rate;
    float expected_heading;
    int sign_x, sign_y;  // of step_x and step_y; 0 for zero
  };
  const Case cases[] = {
      {350, 10, 360, -1, -1},  // 360 stays: not above 360; sin is tiny and heading > 180
      {350, 11, 1, 1, -1},    {5, -10, 355, -1, -1}, {0, 0, 0, 0, -1},
      {170, 10, 180, 1, 1},  // 180 is not above 180: tiny positive step_x
      {80, 10, 90, 1, 1},    // 90: tiny positive step_y
      {270, 0, 270, -1, 1},   {10, -10, 0, 0, -1},   {200, -20, 180, 1, 1},
  };
  for (const Case& c : cases) {
    auto& fb = h.program;
    fb.state().heading = c.heading;
    fb.state().turn_rate = c.turn_rate;
    fb.state().velocity = 1;
    fb.frame_step();
    EXPECT_EQ(fb.state().heading, c.expected_heading) << c.heading << " + " << c.turn_rate;
    EXPECT_EQ((fb.state().step_x > 0) - (fb.state().step_x < 0), c.sign_x)
        << c.heading << " + " << c.turn_rate;
    EXPECT_EQ((fb.state().step_y > 0) - (fb.state().step_y < 0), c.sign_y)
        << c.heading << " + " << c.turn_rate;
    EXPECT_EQ(fb.state().symbol_angle, static_cast<int16_t>(-c.expected_heading));
  }
}

TEST_F(FrameStep, ExactAxisStepsAreTinyWhereTheConstantFallsShort) {
  auto& fb = h.program;
  fb.state().heading = 90;
  fb.state().velocity = 10;
  fb.frame_step();
  EXPECT_NEAR(fb.state().step_x, 10.0f, 1e-4f);
  EXPECT_GT(fb.state().step_y, 0.0f);
  EXPECT_LT(fb.state().step_y, 0.01f);  // cos of 1.5705 times 7.3
}

TEST_F(FrameStep, ReadoutsShowTheValuesBeforeTheStep) {
  auto& fb = h.program;
  fb.state().turn_rate = -7;
  fb.state().velocity = 3;
  fb.frame_step();  // draws on page 0 with the values of before the step
  EXPECT_EQ(h.text_at(0, 14, 63, 14), "HEADING =  45 ");
  EXPECT_EQ(h.text_at(0, 15, 63, 12), "TURNRATE=-7 ");
  EXPECT_EQ(h.text_at(0, 16, 63, 12), "VELOCITY= 3 ");
  EXPECT_EQ(h.text_at(0, 10, 63, 14), "VIEW PAGE = 1 ");
  EXPECT_EQ(fb.state().heading, 38.0f);
  fb.frame_step();  // page 1, showing page 0 while it draws
  EXPECT_EQ(h.text_at(1, 14, 63, 14), "HEADING =  38 ");
  EXPECT_EQ(h.text_at(1, 10, 63, 14), "VIEW PAGE = 0 ");
  // Nothing clears the row: a heading of 2 printed over 360 leaves the old last digit.
  fb.state().heading = 360;
  fb.state().turn_rate = 2;
  fb.frame_step();  // page 0 shows 360
  fb.frame_step();  // page 1
  fb.frame_step();  // page 0 shows 4 over 360
  EXPECT_EQ(h.text_at(0, 14, 63, 15), "HEADING =  4 0 ");
}

TEST_F(FrameStep, TrackOfDotsAndBackgroundRestoredOnEachPage) {
  auto& fb = h.program;
  fb.state().turn_rate = 7;  // circles over land and water
  fb.state().velocity = 6;
  std::vector<Pixel> track;
  for (int i = 0; i < 200; ++i) {
    track.push_back({fb.state().pix_x, fb.state().pix_y});
    fb.frame_step();
    if (i % 37 == 0) expect_only_symbol_track_and_readouts(track);
  }
  expect_only_symbol_track_and_readouts(track);
  // The centres saved on a page stay lit as its dots, outside the symbol's rectangle.
  for (std::size_t i = 0; i < track.size(); ++i) {
    const int page = static_cast<int>(i % 2);
    const Pixel p = track[i];
    if (near_centre(p, fb.state().saved_at_x[page], fb.state().saved_at_y[page])) continue;
    EXPECT_TRUE(h.pixel(page, p.x, p.y)) << "step " << i;
  }
}

// The dot at the centre last saved on the other page is drawn after this page's capture. In
// straight flight it falls on the tail; in a hard turn at top speed it shows beside it.
TEST_F(FrameStep, DotAtTheOtherPagesCentreInAHardTurn) {
  auto& fb = h.program;
  fb.state().pos_x = fb.state().pix_x = 40;  // over the dark land at the lower left
  fb.state().pos_y = fb.state().pix_y = 300;
  fb.state().saved_at_x = {40, 40};
  fb.state().saved_at_y = {300, 300};
  fb.state().heading = 0;
  fb.state().velocity = 10;
  fb.state().turn_rate = 20;
  fb.frame_step();
  fb.frame_step();
  const Pixel other{fb.state().saved_at_x[1], fb.state().saved_at_y[1]};
  fb.frame_step();  // page 0
  EXPECT_TRUE(h.pixel(0, other.x, other.y));
  // Drawn after the capture: the background saved on page 0 holds the land there.
  const auto& saved = fb.state().page_background[0];
  const int col = other.x - (fb.state().saved_at_x[0] - 30),
            row = other.y - (fb.state().saved_at_y[0] - 24);
  const int stride = (saved.width() + 7) / 8;
  EXPECT_FALSE((saved.bytes()[4 + row * stride + col / 8] >> (7 - col % 8)) & 1);
  fb.frame_step();  // page 1
  fb.frame_step();  // page 0 puts back the rectangle it saved, and the dot goes with it
  EXPECT_FALSE(h.pixel(0, other.x, other.y));
}

TEST_F(FrameStep, SymbolIsASolidSilhouetteOverLand) {
  auto& fb = h.program;
  fb.state().pos_x = 30;  // over the dark land at the lower left
  fb.state().pos_y = 300;
  fb.state().pix_x = 30;
  fb.state().pix_y = 300;
  fb.state().heading = 0;
  fb.state().turn_rate = 0;
  fb.frame_step();  // drawn on page 0, nose up
  const int cx = fb.state().pix_x, cy = fb.state().pix_y;
  EXPECT_TRUE(h.pixel(0, cx, cy));          // the centre is filled
  EXPECT_TRUE(h.pixel(0, cx - 8, cy - 2));  // the wings
  EXPECT_TRUE(h.pixel(0, cx + 8, cy - 2));
  EXPECT_TRUE(h.pixel(0, cx, cy - 11));      // the nose
  EXPECT_FALSE(h.pixel(0, cx - 8, cy + 6));  // beside the tail
  EXPECT_FALSE(h.pixel(0, cx, cy - 14));     // above the nose
  // Outside the rectangle around it nothing changed but the readouts.
  for (Pixel p : differences(before[0], h.page(0))) {
    ASSERT_TRUE(near_centre(p, cx, cy) || near_centre(p, 300, 200) || in_readouts(p))
        << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace flyboard_test
