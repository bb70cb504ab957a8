/*
 * Checks the window title against a table of pause, speed and fast-forward states, comparing whole
 * strings.
 */
#include "platform/sdl/window_title.h"

#include <gtest/gtest.h>

namespace scr {
namespace {

TEST(WindowTitle, SaysHowProgramTimeRunsWhenNotAsUsual) {
  struct Row {
    bool paused;
    double factor;
    bool fast_forward;
    const char* title;
  };
  // The last two rows fix the precedence: fast-forward hides the factor 2, and paused hides
  // fast-forward. Slow factors show as a fraction when they are one over a whole number, so 0.125
  // gives x1/8 but 0.7 stays decimal.
  for (const Row& row : {
           Row{false, 1, false, "GLIDEVUE"},
           Row{true, 1, false, "GLIDEVUE (paused)"},
           Row{false, 4, false, "GLIDEVUE (speed x4)"},
           Row{false, 64, false, "GLIDEVUE (speed x64)"},
           Row{false, 0.125, false, "GLIDEVUE (speed x1/8)"},
           Row{false, 1.0 / 64, false, "GLIDEVUE (speed x1/64)"},
           Row{false, 0.7, false, "GLIDEVUE (speed x0.7)"},
           Row{false, 1.5, false, "GLIDEVUE (speed x1.5)"},
           Row{true, 2, false, "GLIDEVUE (paused, speed x2)"},
           Row{false, 2, true, "GLIDEVUE (fast-forward)"},
           Row{true, 1, true, "GLIDEVUE (paused)"},
       }) {
    EXPECT_EQ(window_title("GLIDEVUE", row.paused, row.factor, row.fast_forward), row.title);
  }
}

}  // namespace
}  // namespace scr
