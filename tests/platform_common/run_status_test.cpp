#include "platform/common/run_status.h"

#include <gtest/gtest.h>

namespace scr {
namespace {

TEST(RunStatus, SaysHowProgramTimeRunsWhenNotAsUsual) {
  struct Row {
    bool paused;
    double factor;
    bool fast_forward;
    const char* status;
  };
  for (const Row& row : {
           Row{false, 1, false, ""},
           Row{true, 1, false, "paused"},
           Row{false, 4, false, "speed x4"},
           Row{false, 64, false, "speed x64"},
           Row{false, 0.125, false, "speed x1/8"},
           Row{false, 1.0 / 64, false, "speed x1/64"},
           Row{false, 0.7, false, "speed x0.7"},
           Row{false, 1.5, false, "speed x1.5"},
           Row{true, 2, false, "paused, speed x2"},
           Row{false, 2, true, "fast-forward"},
           Row{true, 1, true, "paused"},
       }) {
    EXPECT_EQ(run_status(row.paused, row.factor, row.fast_forward), row.status);
  }
}

TEST(RunStatus, CatchingUpSaysHowFarOfHowFar) {
  struct Row {
    int64_t at_us, to_us;
    const char* status;
  };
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
