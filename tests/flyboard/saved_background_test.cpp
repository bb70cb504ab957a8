// The background saved under the symbol never puts back anything stale: the menu highlight
// moved while the symbol flies close under the bar, and the readouts printed while it flies
// over the panel, are exactly what they would be had it never been there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

constexpr uint8_t kPageUp = 73;

void press(Harness& h, scr::Key key) {
  ASSERT_TRUE(h.services.keyboard().press(key));
  h.program.main_pass();
}

// The saved rectangle of either page reaches into the menu bar (y 0 to 20).
bool reaches_bar(const flyboard::Flyboard& fb) {
  return fb.state().saved_at_y[0] - 24 <= 20 || fb.state().saved_at_y[1] - 24 <= 20;
}

TEST(SavedBackground, HighlightMovedOverTheSavedRectangleStaysWhole) {
  Harness flown;
  auto& fb = flown.program;
  fb.start_up();
  fb.state().heading = 0;  // north at top speed, then a tight circle just under the bar
  fb.state().velocity = 10;
  while (fb.state().pix_y > 45) fb.frame_step();
  fb.state().velocity = 1;
  fb.state().turn_rate = 10;
  for (int i = 0; i < 6; ++i) fb.frame_step();
  int presses_over_bar = 0;
  for (int press_no = 0; press_no < 2; ++press_no) {
    presses_over_bar += reaches_bar(fb);
    press(flown, extended(kPageUp));
    for (int i = 0; i < 5; ++i) fb.frame_step();
  }
  ASSERT_EQ(presses_over_bar, 2) << "the flight must put the rectangle under the bar";
  fb.state().heading = 180;  // away to the south, far enough that neither rectangle reaches the bar
  fb.state().turn_rate = 0;
  fb.state().velocity = 10;
  for (int i = 0; i < 12; ++i) fb.frame_step();
  ASSERT_FALSE(reaches_bar(fb));

  Harness still;
  still.program.start_up();
  press(still, extended(kPageUp));
  press(still, extended(kPageUp));
  for (int page = 0; page < 2; ++page) {
    for (int y = 0; y <= 20; ++y) {
      for (int x = 0; x < 480; ++x) {
        ASSERT_EQ(flown.pixel(page, x, y), still.pixel(page, x, y))
            << "page " << page << " pixel " << x << "," << y;
      }
    }
  }
}

// Two runs with the same headings, turn rates and velocities: one circling over the panel's
// readouts, the other 300 pixels to the left over the map. On the page just drawn, the
// readouts of the first may differ from the second's only by lit pixels of its symbol and its
// dotted track: never by digits left over from an earlier step.
TEST(SavedBackground, ReadoutsUnderTheSymbolAreCurrent) {
  Harness over_panel, over_map;
  auto& a = over_panel.program;
  auto& b = over_map.program;
  a.start_up();
  b.start_up();
  a.state().heading = 90;  // east at top speed, onto the numbers of the readouts at rows 14 to 16
  a.state().velocity = 10;
  std::vector<Pixel> track;
  int checked_steps = 0;
  for (int i = 0; i < 60; ++i) {
    if (i == 29) {
      a.state().velocity = 1;
      a.state().turn_rate = 7;
    }
    b.state().pos_x = a.state().pos_x - 300;
    b.state().pix_x = static_cast<int16_t>(a.state().pix_x - 300);
    b.state().pos_y = a.state().pos_y;
    b.state().pix_y = a.state().pix_y;
    b.state().heading = a.state().heading;
    b.state().turn_rate = a.state().turn_rate;
    b.state().velocity = a.state().velocity;
    track.push_back({a.state().pix_x, a.state().pix_y});
    a.frame_step();
    b.frame_step();
    const int page = a.shown_index();  // the page this step drew
    // The numbers start at x 576 (column 73).
    const bool over_readouts =
        a.state().saved_at_x[page] + 30 >= 576 && a.state().saved_at_y[page] + 24 >= 182;
    if (!over_readouts) continue;
    ++checked_steps;
    for (int y = 0; y < scr::kHeight; ++y) {
      for (int x = 0; x < scr::kWidth; ++x) {
        const Pixel p{x, y};
        if (!in_readouts(p)) continue;
        const bool lit_a = over_panel.pixel(page, x, y), lit_b = over_map.pixel(page, x, y);
        if (lit_a == lit_b) continue;
        ASSERT_TRUE(lit_a) << "step " << i << ": a readout pixel is missing at " << x << "," << y;
        const bool on_symbol =
            std::abs(x - a.state().pix_x) <= 23 && std::abs(y - a.state().pix_y) <= 15;
        const bool dot = std::find(track.begin(), track.end(), p) != track.end();
        ASSERT_TRUE(on_symbol || dot) << "step " << i << ": stale pixel at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(checked_steps, 25);
}

}  // namespace
}  // namespace flyboard_test
