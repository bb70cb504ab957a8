// The script played against program time, in process, on the headless platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/platform_settings.h"
#include "platform/headless/headless.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"

namespace scr {
namespace {

ScriptCommand wait_us(int64_t us) {
  ScriptCommand c = ScriptCommand::wait_ms(0);
  c.wait_us = us;
  return c;
}

ScriptCommand quit_command() {
  ScriptCommand c;
  c.kind = ScriptCommand::Kind::Quit;
  return c;
}

std::vector<Key> chars(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key::character(static_cast<uint8_t>(c)));
  return keys;
}

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome run(HeadlessPlatform& platform, const ProgramBody& body) {
  Services services(platform);
  std::ostringstream err;
  Outcome r;
  r.status = run_body(services, body, err);
  r.err = err.str();
  return r;
}

// The program counts 2 ms steps; each hook notes the step it saw and the clock.
TEST(ScriptPlayer, CommandsRunWhenTheirTimeIsReached) {
  int step = 0;
  std::vector<std::pair<int, int64_t>> seen;
  auto note = ScriptCommand::call([&](Services& s) { seen.emplace_back(step, s.now_us()); });
  Script script{{note, wait_us(4000), note, wait_us(1000), note, note, wait_us(2500), note}};
  HeadlessPlatform platform(std::move(script), 1.0);
  const Outcome r = run(platform, [&](Services& s) {
    for (step = 0;; ++step) s.pause(4);  // 2 ms
  });
  EXPECT_EQ(r.status, 0);
  // Due at 0: the first advance. Due at 4 ms: the step that reaches 4 ms (step 1, 2..4 ms).
  // Due at 5 ms: step 2 (4..6 ms), twice in order. Due at 7.5 ms: step 3 (6..8 ms).
  const std::vector<std::pair<int, int64_t>> expected{
      {0, 0}, {1, 2000}, {2, 4000}, {2, 4000}, {3, 6000}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(platform.script_done());
}

// A command left when the run time ends means the script did not do what it asked for.
TEST(ScriptPlayer, MaxTimeEndsTheRunAndNothingPastItRuns) {
  std::vector<int64_t> hooks;
  auto note = ScriptCommand::call([&](Services& s) { hooks.push_back(s.now_us()); });
  Script script{{wait_us(10000), note, wait_us(1), note, wait_us(1)}};
  script.commands[3].line = 4;
  HeadlessPlatform platform(std::move(script), 0.01, {"probe"});
  int64_t last_time = 0;
  const Outcome r = run(platform, [&](Services& s) {
    for (;;) {
      last_time = s.now_us();
      s.pause(6);  // 3 ms
    }
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "probe: script line 4 not reached: the run time (--max-time) ended first\n");
  EXPECT_EQ(hooks, std::vector<int64_t>{9000});  // at 10 ms, seen during the step from 9 ms
  EXPECT_EQ(last_time, 9000);                    // the step to 12 ms never completed
  EXPECT_FALSE(platform.script_done());
}

TEST(ScriptPlayer, WaitingForAKeyWakesAtTheKeysTime) {
  Script script{{wait_us(500000), ScriptCommand::press(chars("-42.5\r"))}};
  HeadlessPlatform platform(std::move(script), 10.0);
  float value = 0;
  int64_t woke_at = -1;
  const Outcome r = run(platform, [&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    value = s.input_value("N");
    woke_at = s.now_us();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(value, -42.5f);
  EXPECT_EQ(woke_at, 500000);
}

TEST(ScriptPlayer, WaitingForAKeyAfterTheScriptEndsTheRunAtMaxTime) {
  HeadlessPlatform platform(Script{{ScriptCommand::press(chars("7\r"))}}, 1e9);
  int entries = 0;
  const Outcome r = run(platform, [&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    for (;;) {
      s.input_value("N");
      ++entries;
    }
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(entries, 1);
}

// 40 keys in one command: the buffer takes 16, the rest go in as the program makes room, in
// order, and the command behind them waits until the last one is in.
TEST(ScriptPlayer, KeysWaitForRoomAndNoneIsLost) {
  const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  std::string received;
  std::size_t received_when_hook_ran = 0;
  Script script{{ScriptCommand::press(chars(text)),
                 ScriptCommand::call([&](Services&) { received_when_hook_ran = received.size(); }),
                 wait_us(10000), quit_command()}};
  HeadlessPlatform platform(std::move(script), 10.0);
  const Outcome r = run(platform, [&](Services& s) {
    s.pause(1);
    for (;;) received += s.read_key();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(received, text);
  EXPECT_GE(received_when_hook_ran, text.size() - Keyboard::kCapacity);
}

TEST(ScriptPlayer, FunctionKeysGoThroughTheirTrapWhenItIsOn) {
  for (const bool trap_on : {true, false}) {
    HeadlessPlatform platform(Script{{ScriptCommand::press({Key::extended(scan::function_key(1))}),
                                      wait_us(10000), quit_command()}},
                              10.0);
    int handled = 0;
    std::vector<std::string> keys;
    const Outcome r = run(platform, [&](Services& s) {
      if (trap_on) s.enable_key_trap(1);
      s.set_key_handler(1, [&] { ++handled; });
      for (;;) {
        s.poll();
        if (std::string k = s.read_key(); !k.empty()) keys.push_back(k);
      }
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(handled, trap_on ? 1 : 0);
    const std::vector<std::string> expected =
        trap_on ? std::vector<std::string>{} : std::vector<std::string>{std::string{'\0', ';'}};
    EXPECT_EQ(keys, expected);
  }
}

// Without a limit of its own a headless run lasts an hour of program time, and a wait for a key
// that never comes ends there.
TEST(HeadlessPlatform, WithoutATimeLimitTheRunEndsAfterAnHour) {
  HeadlessPlatform platform(Script{});
  int64_t ended_at = -1;
  const Outcome r = run(platform, [&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    try {
      s.input_value("N");
    } catch (const ProgramExit& exit) {
      ended_at = exit.at_us;
      throw;
    }
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ended_at, time_limit_us(kHeadlessMaxTimeS));
  EXPECT_EQ(ended_at, int64_t{3600} * 1'000'000);
}

// Near the end of the clock a step that would overflow saturates, so the run still reaches its
// time limit instead of passing no more time.
TEST(HeadlessPlatform, ProgramTimeSaturatesAtTheEndOfTheClock) {
  constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
  HeadlessPlatform platform(Script{{wait_us(kEnd - 10), ScriptCommand::press(chars("1\r"))}}, 1e30);
  int64_t entered_at = -1;
  const Outcome r = run(platform, [&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    s.input_value("N");
    entered_at = s.now_us();
    for (int i = 0; i < 100; ++i) s.pause(1);
    ADD_FAILURE() << "the clock stopped at " << s.now_us();
  });
  EXPECT_EQ(entered_at, kEnd - 10);
  EXPECT_EQ(r.status, 0);
}

// A program that reads no keys: 16 stray keys fill its buffer for good. Keys for a trap, and
// Escape where it ends the program, still go through; other keys wait, and at the end of the
// run time the line that waits fails the run. A line after the Escape is never reached.
TEST(ScriptPlayer, TrapKeysAndEscapeNeedNoRoomInTheBuffer) {
  struct Case {
    const char* script;
    bool escape_quits;
    int status;
    int handled;
    const char* err;
  };
  const Case cases[] = {
      {"type abcdefghijklmnop\nkey F1\nwait 10\nquit\n", false, 0, 1, ""},
      {"type abcdefghijklmnop\nkey Esc\nwait 10\ntext /no/such/dir/t.txt\n", true, 2, 0,
       "probe: script line 4 not reached: the program ended first\n"},
      {"type abcdefghijklmnop\nkey Esc\nwait 10\nquit\n", true, 0, 0, ""},
      {"type abcdefghijklmnop\nkey Esc\nwait 10\nquit\n", false, 2, 0,
       "probe: script line 2: keys still waiting for room in the key buffer when the run time "
       "(--max-time) ended\n"},
      {"type abcdefghijklmnopq\nkey F1\nquit\n", false, 2, 0,
       "probe: script line 1: keys still waiting for room in the key buffer when the run time "
       "(--max-time) ended\n"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform(parse_script(c.script), 1.0, {"probe", c.escape_quits});
    int handled = 0;
    const Outcome r = run(platform, [&](Services& s) {
      s.enable_key_trap(1);
      s.set_key_handler(1, [&] { ++handled; });
      for (;;) {
        s.poll();
        s.pause(2);
      }
    });
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(handled, c.handled) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

// A program that ends itself (end_program, a trap handler that calls it, or returning) before
// the script's lines have run fails the run, naming the first such line; waits and a quit left
// ask for nothing the end takes away.
TEST(ScriptPlayer, ALineTheProgramNeverReachedFailsTheRun) {
  enum class End { Itself, Returns, ByF2 };
  struct Case {
    const char* script;
    End end;
    int status;
    const char* err;
  };
  const char* kNotReached = "probe: script line 2 not reached: the program ended first\n";
  const Case cases[] = {
      {"wait 5\nsnap never.png\n", End::Itself, 2, kNotReached},
      {"wait 5\nkey b\n", End::Returns, 2, kNotReached},
      {"key F2\nwait 5\ntext never.txt\n", End::ByF2, 2,
       "probe: script line 3 not reached: the program ended first\n"},
      {"wait 1\nwait 50\nquit\nwait 9\n", End::Itself, 0, ""},
      {"wait 1\nwait 50\nquit\nwait 9\n", End::Returns, 0, ""},
      {"", End::Itself, 0, ""},
      // Keys never let into the full buffer did not reach the program either.
      {"type abcdefghijklmnopq\n", End::Itself, 2,
       "probe: script line 1 not reached: the program ended first\n"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform(parse_script(c.script), 1.0, {"probe", false});
    const Outcome r = run(platform, [&](Services& s) {
      s.enable_key_trap(2);
      s.set_key_handler(2, [&] { s.end_program(); });
      for (int step = 0; step < 1000; ++step) {
        s.poll();
        s.pause(2);
        if (step == 3 && c.end == End::Itself) s.end_program();
        if (step == 3 && c.end == End::Returns) return;
      }
      FAIL() << "the program did not end";
    });
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
  EXPECT_FALSE(std::filesystem::exists("never.png"));
  EXPECT_FALSE(std::filesystem::exists("never.txt"));
}

TEST(HeadlessPlatform, TonesAreRecordedAtTheirProgramTime) {
  HeadlessPlatform platform(Script{}, 10.0);
  const Outcome r = run(platform, [](Services& s) {
    s.pause(10);
    s.sound_tone(440, 18.2f);
    s.pause(2000);
    s.sound_tone(880, 9.1f);
  });
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(platform.tones().size(), 2u);
  EXPECT_EQ(platform.tones()[0].at_us, 5000);
  EXPECT_EQ(platform.tones()[0].frequency_hz, 440);
  EXPECT_NEAR(platform.tones()[0].seconds, 1.0, 1e-6);
  EXPECT_EQ(platform.tones()[1].at_us, 1005000);
  EXPECT_NEAR(platform.tones()[1].seconds, 0.5, 1e-6);
}

TEST(RunBody, StatusFollowsTheWayTheBodyEnds) {
  HeadlessPlatform platform(Script{}, 1.0);
  EXPECT_EQ(run(platform, [](Services&) {}).status, 0);
  EXPECT_EQ(run(platform, [](Services& s) { s.end_program(); }).status, 0);
  EXPECT_EQ(run(platform, [](Services&) { throw ProgramExit{3}; }).status, 3);

  // A failure is reported, waits for a key (here: the end of the run) and gives status 1.
  const Outcome failed = run(platform, [](Services& s) { s.locate(0, 0); });
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Illegal function call"), std::string::npos) << failed.err;
}

}  // namespace
}  // namespace scr
