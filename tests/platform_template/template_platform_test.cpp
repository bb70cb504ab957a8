// The template backend runs a program on the real clock to its time limit, as every backend
// built from it starts out doing.
#include "platform/template/template_platform.h"

#include <gtest/gtest.h>

#include <chrono>

#include "services/services.h"

namespace scr {
namespace {

TEST(TemplatePlatform, RunsAProgramOnTheRealClockToItsTimeLimit) {
  PlatformSettings settings;
  settings.max_time_s = 0.05;
  NoSnapshots sink;
  // The real clock starts with the platform: 50 ms from then, not from after it was made.
  const auto start = std::chrono::steady_clock::now();
  auto platform = make_template_platform(BackendContext(settings, {}, sink, {"probe"}, "PROBE"));
  Services services(*platform);
  int64_t ended_at = -1;
  try {
    for (;;) services.pause(20);
  } catch (const ProgramExit& exit) {
    ended_at = exit.at_us;
  }
  EXPECT_EQ(ended_at, 50'000);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace scr
