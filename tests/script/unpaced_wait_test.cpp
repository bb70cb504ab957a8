// A wait without a real clock, which headless runs, replays and catching up share, and its rule
// for a limit: a wait that ends at or after it gets there and no further.
#include "script/unpaced_wait.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/headless/headless.h"
#include "runner/runner.h"
#include "script/script_player.h"
#include "script/snapshot_sink.h"
#include "services/services.h"

namespace scr {
namespace {

class NoClock final : public Platform {
 public:
  int64_t advance(Services&, int64_t until_us, bool) override { return until_us; }
  void start_tone(double, double) override {}
};

ScriptCommand wait_us(int64_t us) {
  ScriptCommand c = ScriptCommand::wait_ms(0);
  c.wait_us = us;
  return c;
}

ScriptCommand key_command(char key) {
  ScriptCommand c;
  c.kind = ScriptCommand::Kind::Keys;
  c.keys = {Key::character(static_cast<uint8_t>(key))};
  return c;
}

TEST(UnpacedWait, EndsAtTheWaitsEndAKeyOrTheLimit) {
  struct Case {
    const char* what;
    int64_t until_us;
    bool wake_on_key;
    int64_t limit_us;
    UnpacedWait expected;
  };
  // The script types a key at 300 µs.
  const Case cases[] = {
      {"short of the limit", 200, false, 1000, {200, false}},
      {"exactly at the limit", 1000, false, 1000, {1000, true}},
      {"past the limit", 5000, false, 1000, {1000, true}},
      {"a wait for a key, woken by one", Platform::kForever, true, 1000, {300, false}},
      {"a wait for a key the limit comes first", Platform::kForever, true, 250, {250, true}},
      {"a key not woken for", 400, false, 1000, {400, false}},
      {"already over: it ends where it began", -5, false, 1000, {0, false}},
  };
  for (const Case& c : cases) {
    NoClock platform;
    Services services(platform);
    NoSnapshots sink;
    ScriptPlayer script(Script{{wait_us(300), key_command('k')}}, sink);
    TimedPlayer* const players[] = {&script};
    const UnpacedWait got = wait_unpaced(players, services, c.until_us, c.wake_on_key, c.limit_us);
    EXPECT_EQ(got.reached, c.expected.reached) << c.what;
    EXPECT_EQ(got.at_limit, c.expected.at_limit) << c.what;
  }
}

// A headless run whose program waits land exactly on the time limit ends at the limit: the
// program never runs there, and its clock says where the run ended.
TEST(UnpacedWait, AHeadlessRunEndsAtTheLimitAWaitLandsOn) {
  HeadlessPlatform platform(Script{}, 1.0);
  Services services(platform);
  std::vector<int64_t> woke_at;
  std::ostringstream err;
  const int status = run_body(
      services,
      [&](Services& s) {
        for (;;) {
          s.pause(200);  // 100 ms
          woke_at.push_back(s.now_us());
        }
      },
      err);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(services.now_us(), 1'000'000);
  ASSERT_FALSE(woke_at.empty());
  EXPECT_LT(woke_at.back(), 1'000'000);
}

}  // namespace
}  // namespace scr
