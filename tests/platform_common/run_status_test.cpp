/*
 * Checks the status texts for pause, speed, fast-forward, rewind and catch-up against exact
 * strings, with times given in microseconds and cut, not rounded, to the unit shown.
 */
#include "platform/common/run_status.h"

#include <gtest/gtest.h>

namespace scr {
namespace {

TEST(RunStatus, SaysHowProgramTimeRunsWhenNotAsUsual) {
  struct Row {
    bool paused;
    double factor;
    double fast_forward_rate;
    const char* status;
  };
  // A fast-forward rate of 0 means none is running; otherwise it replaces the speed text, and a
  // pause hides it. Factors below 1 read as a fraction when their reciprocal is whole (0.125 gives
  // 1/8), else as a decimal.
  for (const Row& row : {
           Row{false, 1, 0, ""},
           Row{true, 1, 0, "paused"},
           Row{false, 4, 0, "speed x4"},
           Row{false, 64, 0, "speed x64"},
           Row{false, 0.125, 0, "speed x1/8"},
           Row{false, 1.0 / 64, 0, "speed x1/64"},
           Row{false, 0.7, 0, "speed x0.7"},
           Row{false, 1.5, 0, "speed x1.5"},
           Row{true, 2, 0, "paused, speed x2"},
           Row{false, 2, 8, "\u25B6\u25B6 8 \u00D7"},
           Row{false, 1, 32768, "\u25B6\u25B6 32768 \u00D7"},
           Row{false, 0.25, 1, "\u25B6\u25B6 1 \u00D7"},
           Row{true, 1, 4, "paused"},
       }) {
    EXPECT_EQ(run_status(row.paused, row.factor, row.fast_forward_rate), row.status);
  }
}

TEST(RunStatus, RewindingSaysTheMomentShown) {
  // 83.456789 s is 1:23 and 0.456789 s, cut to .4 where rounding would give .5.
  EXPECT_EQ(rewinding_status(83'456'789), "\u25C0\u25C0 1:23.4");
}

TEST(RunStatus, CatchingUpSaysHowFarOfHowFar) {
  struct Row {
    int64_t at_us, to_us;
    const char* status;
  };
  // One microsecond short of an hour still reads 59:59; hours appear from 3600 s on, and a
  // negative position counts as 0.
  for (const Row& row : {
           Row{0, 10'000'000, "catching up 0:00 / 0:10"},
           Row{42'900'000, 360'000'000'000, "catching up 0:42 / 100:00:00"},
           Row{3'599'999'999, 3'600'000'000, "catching up 59:59 / 1:00:00"},
           Row{-5, 1'000'000'000'000'000, "catching up 0:00 / 277777:46:40"},
       }) {
    EXPECT_EQ(catching_up_status(row.at_us, row.to_us), row.status);
  }
}

}  // namespace
}  // namespace scr
