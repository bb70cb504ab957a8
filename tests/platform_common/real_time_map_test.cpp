#include "platform/common/real_time_map.h"

#include <gtest/gtest.h>

#include <limits>

#include "services/platform.h"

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

// The speed factor changes how fast program time passes from the moment of the change on,
// never the program time already reached.
TEST(RealTimeMap, SpeedFactorScalesTheRateFromTheChangeOn) {
  RealTimeMap map(0, 4);
  EXPECT_EQ(map.program_time_at(100'000), 400'000);
  EXPECT_EQ(map.real_time_of(400'000), 100'000);
  map.set_factor(0.5, 100'000);
  EXPECT_EQ(map.program_time_at(100'000), 400'000);
  EXPECT_EQ(map.program_time_at(300'000), 500'000);
  EXPECT_EQ(map.real_time_of(500'000), 300'000);
  map.set_factor(1.0 / 64, 300'000);
  EXPECT_EQ(map.real_time_of(500'001), 300'064);  // rounded up: due once reached
  EXPECT_EQ(map.program_time_at(300'064), 500'001);
  // Outside 1/64 to 64 the factor stops at the ends; nonsense is taken as 1.
  map.set_factor(1000, 300'000);
  EXPECT_EQ(map.factor(), 64);
  map.set_factor(1.0 / 1000, 300'000);
  EXPECT_EQ(map.factor(), 1.0 / 64);
  EXPECT_EQ(RealTimeMap(0, std::numeric_limits<double>::quiet_NaN()).factor(), 1);
  // A lag is measured in real time at any factor.
  RealTimeMap fast(0, 64);
  fast.reached(64'000, 1'000 + RealTimeMap::kMaxLagUs + 1);
  EXPECT_EQ(fast.real_time_of(64'000), 1'000 + RealTimeMap::kMaxLagUs + 1);
  // Far times saturate instead of overflowing.
  RealTimeMap slow(Platform::kForever / 2, 1.0 / 64);
  EXPECT_EQ(slow.real_time_of(Platform::kForever / 2), Platform::kForever);
  EXPECT_EQ(fast.program_time_at(Platform::kForever - 1), Platform::kForever);
}

TEST(RealTimeMap, NoProgramTimePassesWhilePaused) {
  RealTimeMap map(0, 2);
  map.pause(50'000);
  EXPECT_TRUE(map.paused());
  EXPECT_EQ(map.program_time_at(50'000), 100'000);
  EXPECT_EQ(map.program_time_at(10'000'000), 100'000);
  EXPECT_EQ(map.real_time_of(100'001), Platform::kForever);  // nothing falls due
  map.reached(100'000, 10'000'000);                          // no lag while paused either
  map.set_factor(4, 5'000'000);  // changed while paused: from the resume on
  map.pause(6'000'000);          // a second pause changes nothing
  map.resume(10'000'000);
  EXPECT_FALSE(map.paused());
  EXPECT_EQ(map.program_time_at(10'000'000), 100'000);
  EXPECT_EQ(map.program_time_at(10'025'000), 200'000);
  EXPECT_EQ(map.real_time_of(200'000), 10'025'000);
  map.resume(20'000'000);  // not paused: nothing happens
  EXPECT_EQ(map.program_time_at(10'025'000), 200'000);
}

// Fast-forward runs program time ahead of the clock; the clock goes on from where it got to.
TEST(RealTimeMap, RestartGoesOnFromTheProgramTimeReached) {
  RealTimeMap map(0);
  map.restart(5'000'000, 20'000);
  EXPECT_EQ(map.program_time_at(20'000), 5'000'000);
  EXPECT_EQ(map.program_time_at(36'667), 5'016'667);
  EXPECT_EQ(map.program_time_at(10'000), 5'000'000);  // never back before the restart
  EXPECT_EQ(map.real_time_of(4'000'000), 20'000);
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
