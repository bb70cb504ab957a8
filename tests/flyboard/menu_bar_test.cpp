// The menu bar: headers, the highlight moved by Page Up and Page Down on both pages.
#include <gtest/gtest.h>

#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

constexpr int kHeaderX[] = {0, 96, 192, 288, 384};

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override { h.program.start_up(); }
  // Inside a header's outline, clear of its text: lit only while highlighted.
  bool highlighted(int page, int menu) const { return h.pixel(page, kHeaderX[menu - 1] + 1, 1); }
  void expect_only_highlighted(int menu) {
    for (int page = 0; page < 2; ++page) {
      for (int m = 1; m <= 5; ++m) {
        EXPECT_EQ(highlighted(page, m), m == menu) << "page " << page << " menu " << m;
      }
    }
  }
  void press(uint8_t scan) {
    ASSERT_TRUE(h.services.keyboard().press(extended(scan)));
    h.program.main_pass();
  }
  Harness h;
};

TEST_F(MenuBar, HeadersSideBySideWithMenuOneHighlighted) {
  for (int page = 0; page < 2; ++page) {
    for (int m = 0; m < 5; ++m) {
      const int x = kHeaderX[m];
      // Outline corners of each header; menu 1's are inverted by the highlight.
      const bool outline = m != 0;
      EXPECT_EQ(h.pixel(page, x, 0), outline) << m;
      EXPECT_EQ(h.pixel(page, x + 95, 0), outline) << m;
      EXPECT_EQ(h.pixel(page, x, 20), outline) << m;
      // Each header holds its own text: ink in the cells of its digit.
      EXPECT_GT(lit_in(h.page(page), x + 4, 4, x + 91, 17), 0) << m;
    }
  }
  expect_only_highlighted(1);
  // The headers differ only in the menu digit, the ninth character (x + 68 .. x + 75).
  const auto page = h.page(0);
  for (int m = 2; m < 5; ++m) {
    for (int y = 1; y < 20; ++y) {
      for (int dx = 1; dx < 95; ++dx) {
        if (dx >= 68 && dx <= 75) continue;
        ASSERT_EQ(bit(page, kHeaderX[1] + dx, y), bit(page, kHeaderX[m] + dx, y)) << m;
      }
    }
  }
}

TEST_F(MenuBar, PageUpFiveTimesComesBackToMenuOne) {
  const int expected[] = {2, 3, 4, 5, 1};
  for (int menu : expected) {
    const float draw_page = h.program.state().draw_page;
    const int visible = h.services.display().visible_page();
    press(scr::scan::kPageUp);
    EXPECT_EQ(h.program.state().current_menu, menu);
    expect_only_highlighted(menu);
    EXPECT_EQ(h.program.state().draw_page, draw_page);
    EXPECT_EQ(h.services.display().visible_page(), visible);
    EXPECT_EQ(h.services.display().active_page(), h.program.draw_index());
    h.program.main_pass();  // a frame step between presses flips the pages
  }
}

TEST_F(MenuBar, PageDownWrapsBothWays) {
  press(scr::scan::kPageDown);
  EXPECT_EQ(h.program.state().current_menu, 5);
  expect_only_highlighted(5);
  press(scr::scan::kPageDown);
  expect_only_highlighted(4);
  press(scr::scan::kPageUp);
  press(scr::scan::kPageUp);
  EXPECT_EQ(h.program.state().current_menu, 1);
  expect_only_highlighted(1);
}

TEST_F(MenuBar, BarIsTheSameOnBothPagesAcrossFlips) {
  const uint8_t presses[] = {scr::scan::kPageUp, scr::scan::kPageUp, scr::scan::kPageDown,
                             scr::scan::kPageUp, scr::scan::kPageUp};
  for (uint8_t scan : presses) {
    press(scan);
    for (int i = 0; i < 3; ++i) h.program.main_pass();
  }
  EXPECT_EQ(h.program.state().current_menu, 4);
  const auto page0 = h.page(0), page1 = h.page(1);
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 479; ++x) ASSERT_EQ(bit(page0, x, y), bit(page1, x, y)) << x << "," << y;
  }
  expect_only_highlighted(4);
}

}  // namespace
}  // namespace flyboard_test
