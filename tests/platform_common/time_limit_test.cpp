// A time limit in seconds becomes microseconds of program time by one rule, for every backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/common/platform_settings.h"
#include "services/platform.h"

namespace scr {
namespace {

TEST(TimeLimit, SecondsToMicrosecondsAtTheEdges) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    double seconds;
    int64_t us;
  };
  const Case cases[] = {
      {0, 0},
      {-0.0, 0},
      {kNaN, 0},
      {-1, 0},
      {-kInfinity, 0},
      {1e-7, 0},  // a tenth of a microsecond rounds to none
      {2.5e-6, 3},
      {1.5, 1'500'000},
      {3600, 3'600'000'000},
      {1e9, 1'000'000'000'000'000},
      // Beyond the clock's range: still a limit, one a wait for ever goes past.
      {9.3e12, Platform::kForever - 1},
      {1e300, Platform::kForever - 1},
      {kInfinity, Platform::kForever - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(time_limit_us(c.seconds), c.us) << c.seconds;
}

TEST(TimeLimit, NoneMeansForeverAndAGivenOneFollowsTheRule) {
  PlatformSettings settings;
  EXPECT_EQ(max_time_us(settings), Platform::kForever);
  for (const double seconds : {0.0, 2.5, 1e9, 1e300}) {
    settings.max_time_s = seconds;
    EXPECT_EQ(max_time_us(settings), time_limit_us(seconds)) << seconds;
  }
}

}  // namespace
}  // namespace scr
