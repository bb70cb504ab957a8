#include "window_pacing.h"

#include <gtest/gtest.h>

#include "platform.h"

namespace scr {
namespace {

TEST(RealTimeMap, ProgramTimeRunsFromTheRealStart) {
  RealTimeMap map(1'000'000);
  EXPECT_EQ(map.real_time_of(0), 1'000'000);
  EXPECT_EQ(map.real_time_of(16'667), 1'016'667);
  EXPECT_EQ(map.real_time_of(Platform::kForever), Platform::kForever);
  EXPECT_EQ(map.real_time_of(Platform::kForever - 10), Platform::kForever);
  EXPECT_EQ(map.program_time_at(1'250'000), 250'000);
  EXPECT_EQ(map.program_time_at(0), 0);  // before the start
}

TEST(RealTimeMap, SmallLatenessIsMadeUpButALagIsNot) {
  RealTimeMap map(0);
  // A wait that overslept by 2 ms: the next due time stays put, so the next wait is shorter.
  map.reached(10'000, 12'000);
  EXPECT_EQ(map.real_time_of(20'000), 20'000);
  // A program half a second behind: it is not rushed through the next half second.
  map.reached(20'000, 520'000);
  EXPECT_EQ(map.real_time_of(20'000), 520'000);
  EXPECT_EQ(map.real_time_of(36'667), 536'667);
  // Ahead of real time: nothing changes.
  map.reached(100'000, 530'000);
  EXPECT_EQ(map.real_time_of(100'000), 600'000);
  // The end of time never moves the start.
  map.reached(Platform::kForever, 10'000'000);
  EXPECT_EQ(map.real_time_of(100'000), 600'000);
}

TEST(WaitTimeout, RoundsUpToWholeMillisecondsAndIsCapped) {
  struct Row {
    int64_t now, wake;
    int ms;
  };
  for (const Row& row : {Row{0, 0, 0}, Row{500, 400, 0}, Row{0, 1, 1}, Row{0, 1000, 1},
                         Row{0, 1001, 2}, Row{0, 16'667, 17}, Row{0, 49'999, 50},
                         Row{0, 3'600'000'000, kMaxWaitMs}, Row{5, Platform::kForever, kMaxWaitMs},
                         Row{-Platform::kForever, Platform::kForever, kMaxWaitMs}}) {
    EXPECT_EQ(wait_timeout_ms(row.now, row.wake), row.ms) << row.now << " -> " << row.wake;
  }
}

}  // namespace
}  // namespace scr
