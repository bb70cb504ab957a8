// The main loop's key table: limits, keys that must not act, and ending the program.
#include <gtest/gtest.h>

#include <sstream>

#include "runner/runner.h"
#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override { h.program.start_up(); }
  // One pass with `key` waiting; true if that pass ran the frame step (the pages flipped).
  bool pass_with(scr::Key key) {
    const float page = h.program.state().draw_page;
    EXPECT_TRUE(h.services.keyboard().press(key));
    h.program.main_pass();
    return h.program.state().draw_page != page;
  }
  void press_times(uint8_t scan, int times) {
    for (int i = 0; i < times; ++i) pass_with(extended(scan));
  }
  Harness h;
};

TEST_F(MainLoop, ArrowsChangeVelocityAndTurnRateWithinLimits) {
  struct Step {
    uint8_t scan;
    int times;
    float velocity;
    int16_t turn_rate;
  };
  const Step steps[] = {
      {scr::scan::kUp, 5, 6, 0},    {scr::scan::kUp, 10, 10, 0},    {scr::scan::kDown, 4, 6, 0},
      {scr::scan::kDown, 9, 1, 0},  {scr::scan::kLeft, 25, 1, -20}, {scr::scan::kRight, 45, 1, 20},
      {scr::scan::kLeft, 3, 1, 17},
  };
  for (const Step& s : steps) {
    press_times(s.scan, s.times);
    EXPECT_EQ(h.program.state().velocity, s.velocity) << int{s.scan} << " x" << s.times;
    EXPECT_EQ(h.program.state().turn_rate, s.turn_rate) << int{s.scan} << " x" << s.times;
  }
}

TEST_F(MainLoop, AKeyThatActsSkipsTheFrameStep) {
  EXPECT_FALSE(pass_with(extended(scr::scan::kUp)));
  EXPECT_FALSE(pass_with(extended(scr::scan::kRight)));
  EXPECT_EQ(h.program.state().heading, 45.0f);
  EXPECT_TRUE(pass_with(character('x')));  // an ignored key: the frame step turns by 1
  EXPECT_EQ(h.program.state().heading, 46.0f);
}

TEST_F(MainLoop, KeysThatMustNotActRunTheFrameStep) {
  // Letters with the arrow and page codes, other characters, two-character keys not in the
  // table, and arrows at their limits.
  const scr::Key keys[] = {
      character('H'),
      character('P'),
      character('M'),
      character('K'),
      character('I'),
      character('Q'),
      character(' '),
      character(27),
      character('a'),
      extended(scr::scan::kF1),
      extended(scr::scan::kHome),
      extended(scr::scan::kInsert),
      extended(scr::scan::kDown),
      extended(scr::scan::kDelete),
  };
  for (const scr::Key& key : keys) {
    EXPECT_TRUE(pass_with(key)) << int{key.ch} << "/" << int{key.scan};
    EXPECT_EQ(h.program.state().velocity, 1.0f);
    EXPECT_EQ(h.program.state().turn_rate, 0);
  }
  for (int i = 0; i < 9; ++i) pass_with(extended(scr::scan::kUp));
  EXPECT_EQ(h.program.state().velocity, 10.0f);
  EXPECT_TRUE(pass_with(extended(scr::scan::kUp)));
  for (int i = 0; i < 20; ++i) pass_with(extended(scr::scan::kLeft));
  EXPECT_TRUE(pass_with(extended(scr::scan::kLeft)));
  EXPECT_EQ(h.program.state().turn_rate, -20);
}

TEST_F(MainLoop, NoKeyRunsTheFrameStepEveryPass) {
  for (int i = 0; i < 4; ++i) {
    const float page = h.program.state().draw_page;
    h.program.main_pass();
    EXPECT_NE(h.program.state().draw_page, page);
  }
  EXPECT_EQ(h.program.state().pix_y, 197);
}

// A whole run on the headless platform, ended by `key` after 50 ms (or else by the run time,
// 10 s).
struct Ending {
  int status;
  int64_t ended_at_us;
};
Ending run_until(scr::Key key) {
  scr::Script script;
  script.commands.push_back(scr::ScriptCommand::wait_ms(50));
  script.commands.push_back(scr::ScriptCommand::press({key}));
  Harness h(std::move(script), 10);
  std::ostringstream err;
  const int status = scr::run_body(
      h.services, [&](scr::Services&) { h.program.run(); }, err);
  return {status, h.services.now_us()};
}

TEST(Ending, AltQAndF2EndTheProgramWithStatusZero) {
  for (scr::Key key : {extended(scr::scan::kAltQ), extended(scr::scan::function_key(2))}) {
    const Ending end = run_until(key);
    EXPECT_EQ(end.status, 0);
    EXPECT_LT(end.ended_at_us, 100'000);
  }
}

TEST(Ending, F2DuringStartUpEndsBeforeTheMainLoop) {
  Harness h;
  bool reached_main_loop = false;
  std::ostringstream err;
  const int status = scr::run_body(
      h.services,
      [&](scr::Services& s) {
        h.program.prepare_screen();
        h.program.install_quit_trap();
        s.keyboard().press(extended(scr::scan::function_key(2)));
        h.program.draw_map();
        reached_main_loop = true;
      },
      err);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(reached_main_loop);
  EXPECT_FALSE(h.pixel(0, 30, 146));  // the coastline was never drawn
}

}  // namespace
}  // namespace flyboard_test
