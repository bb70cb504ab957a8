// The readout line on text row 1.
#include <gtest/gtest.h>

#include "tests/wayplot5/plot_harness.h"

namespace wayplot5::testing_support {
namespace {

TEST(Wayplot5Readout, StartUpLineHoldsSpeedOneAndCourseNinetyIn51Characters) {
  PlotRun run;
  ASSERT_EQ(run.run_body([&] { run.program().start_up(); }), 0);
  const std::string mirror = run.services().text().mirror_text(0);
  // The label up to the equals sign takes 20 characters, the speed with its blanks 3, the gap 10,
  // the second label 14 and the course 4, which makes 51.
  const std::string expected = std::string("(F1) Crusing speed =") + " 1 " + std::string(10, ' ') +
                               " (F2) Course =" + " 90 ";
  ASSERT_EQ(expected.size(), 51u);
  // Compared on the raw 80 columns, since text_row drops blanks at the end and would hide the one
  // printed after 90.
  EXPECT_EQ(mirror.substr(0, 80), expected + std::string(80 - 51, ' '));
  EXPECT_EQ(text_row(run.services(), 2), "");
  // The line advance after the course leaves the cursor at the start of row 2.
  EXPECT_EQ(run.services().text().row(), 2);
  EXPECT_EQ(run.services().text().column(), 1);
  // Page 0 is drawn on and shown.
  EXPECT_EQ(run.services().display().visible_page(), 0);
  EXPECT_EQ(run.services().display().active_page(), 0);
}

TEST(Wayplot5Readout, ShowsValuesAsTypedInTheNumberFormat) {
  struct Case {
    float speed, course;
    std::string line;
  };
  // A course of 450 must show as 450, not reduced to 90. A minus sign takes the place of the
  // leading blank, so -2.5 follows the equals sign directly.
  const Case cases[] = {
      {120, 450, readout_line("120", "450")},
      {0, 0, readout_line("0", "0")},
      {-2.5f, 180, readout_line("-2.5", "180")},
      {3e38f, -1e30f, readout_line("3E+38", "-1E+30")},
  };
  for (const Case& c : cases) {
    PlotRun run;
    run.state().cruising_speed = c.speed;
    run.state().course = c.course;
    ASSERT_EQ(run.run_body([&] { run.program().show_readout(); }), 0);
    EXPECT_EQ(text_row(run.services(), 1), c.line) << c.speed << " " << c.course;
  }
}

TEST(Wayplot5Readout, ClearsTheWholeScreenFirst) {
  PlotRun run;
  ASSERT_EQ(run.run_body([&] {
    run.program().start_up();
    // Puts pixels on the page, so that the unlit checks below prove an erase.
    run.program().draw_marks();
    run.services().locate(10, 5);
    run.services().print_text("OLD", scr::LineEnd::Stay);
    run.program().show_readout();
  }),
            0);
  EXPECT_EQ(text_row(run.services(), 10), "");
  // The marks are pixels, which the text mirror doesn't hold, so the display itself is read. Both
  // points lie below the readout's 14 pixel rows.
  EXPECT_FALSE(lit(run.services(), 100, 100));  // start mark corner
  EXPECT_FALSE(lit(run.services(), 321, 240));  // ring
}

}  // namespace
}  // namespace wayplot5::testing_support
