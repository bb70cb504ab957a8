// The 60 Hz frame boundaries of program time and the GIF delays between frames.
#include "recording/frame_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace scr {
namespace {

using namespace frame_timing;

TEST(FrameTiming, BoundariesAreTheFirstMicrosecondAtOrAfterEachSixtieth) {
  const std::pair<int64_t, int64_t> cases[] = {
      {0, 0},        {1, 16'667},     {2, 33'334},     {3, 50'000},        {4, 66'667},
      {59, 983'334}, {60, 1'000'000}, {61, 1'016'667}, {3600, 60'000'000}, {3601, 60'016'667},
  };
  for (const auto& [index, us] : cases) EXPECT_EQ(boundary_us(index), us) << index;
  // Near the end of the clock's range nothing overflows.
  const int64_t last = std::numeric_limits<int64_t>::max() / 50'000 * 3;
  EXPECT_GT(boundary_us(last), boundary_us(last - 1));
}

TEST(FrameTiming, FirstIndexFindsTheBoundaryAtOrAfterATime) {
  for (const int64_t t :
       std::initializer_list<int64_t>{0, 1, 16'666, 16'667, 16'668, 33'333, 33'334, 49'999, 50'000,
                                      1'000'000, 123'456'789, 4'000'000'000'000}) {
    const int64_t at_or_after = first_index_at_or_after(t);
    EXPECT_GE(boundary_us(at_or_after), t) << t;
    if (at_or_after > 0) {
      EXPECT_LT(boundary_us(at_or_after - 1), t) << t;
    }
    const int64_t after = first_index_after(t);
    EXPECT_GT(boundary_us(after), t) << t;
    EXPECT_LE(boundary_us(after - 1), t) << t;
  }
  EXPECT_EQ(first_index_at_or_after(-5), 0);
  EXPECT_EQ(first_index_after(-5), 0);
}

// Frames every 2 and 3 boundaries (33.3 and 50 ms, as a page-flipping program gives), for an
// hour: the delays never add up to more than 5 ms off the program time of the next frame.
TEST(FrameTiming, DelaysNeverDriftFromProgramTime) {
  const int64_t origin = boundary_us(7);
  int64_t sum_cs = 0;
  int64_t index = 7;
  int64_t worst = 0;
  for (int frame = 0; index < 216'000; ++frame) {
    const int64_t next = index + (frame % 5 == 0 ? 3 : 2);
    const int64_t delay = delay_cs(origin, boundary_us(index), boundary_us(next));
    ASSERT_GE(delay, kMinDelayCs);
    sum_cs += delay;
    worst = std::max<int64_t>(worst, std::llabs(sum_cs * 10'000 - (boundary_us(next) - origin)));
    index = next;
  }
  EXPECT_LE(worst, 5'000);
}

TEST(FrameTiming, AFrameShorterThanTheShortestDelayStillGetsIt) {
  EXPECT_EQ(delay_cs(0, 100'000, 101'000), kMinDelayCs);
  EXPECT_EQ(delay_cs(0, 100'000, 100'000), kMinDelayCs);
  EXPECT_EQ(delay_cs(0, 0, 20'000), 2);
  EXPECT_EQ(delay_cs(0, 16'667, 33'334), 2);  // 1.67 and 3.33 hundredths round to 2 and 3
  EXPECT_EQ(delay_cs(0, 0, 604'800'000'000), 60'480'000);  // a week
}

}  // namespace
}  // namespace scr
