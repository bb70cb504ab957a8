// The shared real-time loop on a front end whose clock the test drives: nothing here waits for
// real time, so every figure is exact.
#include "platform/common/paced_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/services.h"
#include "tests/support/fake_front_end.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;

struct Ending {
  int status = -1;
  int64_t end_us = -1;  // where ProgramExit said the run ended
};

class PacedLoopTest : public ::testing::Test {
 protected:
  FakeFrontEnd& front() { return *front_; }

  void make(LoopSettings settings, Script script = {}) {
    auto front = std::make_unique<FakeFrontEnd>();
    front_ = front.get();
    setup_(*front_);
    loop_ = std::make_unique<PacedLoop>(std::move(front), std::move(script), sink_,
                                        PlayerSettings{"probe"}, settings);
  }
  void before(std::function<void(FakeFrontEnd&)> setup) { setup_ = std::move(setup); }

  Ending run(const std::function<void(Services&)>& body) {
    Ending r;
    Services services(*loop_);
    try {
      body(services);
      r.status = 0;
    } catch (const ProgramExit& exit) {
      r.status = exit.status;
      r.end_us = exit.at_us;
    }
    return r;
  }
  PacedLoop& loop() { return *loop_; }

 private:
  NoSnapshots sink_;
  std::function<void(FakeFrontEnd&)> setup_ = [](FakeFrontEnd&) {};
  FakeFrontEnd* front_ = nullptr;
  std::unique_ptr<PacedLoop> loop_;
};

// Reads keys for ever, noting each with the program time it was read at.
struct KeyReader {
  std::vector<std::pair<std::string, int64_t>> keys;
  void operator()(Services& s) {
    for (;;) {
      if (std::string key = s.read_key(); !key.empty()) keys.emplace_back(key, s.now_us());
      s.pause(2);
    }
  }
};

TEST_F(PacedLoopTest, ProgramTimeFollowsTheRealClockAndTheRunEndsAtItsLimitExactly) {
  make({.max_time_us = 250'000});
  const Ending r = run([](Services& s) {
    for (;;) s.pause(20);  // 10 ms
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.end_us, 250'000);
  // The clock reached the limit; the run never got ahead of it.
  EXPECT_GE(front().now_us(), 250'000);
}

TEST_F(PacedLoopTest, AKeyReachesTheProgramAtTheProgramTimeOfItsArrival) {
  before([](FakeFrontEnd& f) { f.key_at(100'000, Key::character('a')); });
  make({.max_time_us = 200'000});
  KeyReader reader;
  run(std::ref(reader));
  ASSERT_EQ(reader.keys.size(), 1u);
  EXPECT_EQ(reader.keys[0].first, "a");
  // Seen at the first look at or after 100 ms of real time, read at the next pass (2 ms apart).
  EXPECT_GE(reader.keys[0].second, 100'000);
  EXPECT_LE(reader.keys[0].second, 102'001);
}

// Paused, no program time passes; a key typed meanwhile waits in the buffer and the program
// reads it at the time of the pause. The tone is held meanwhile.
TEST_F(PacedLoopTest, PauseStopsProgramTimeAndKeysTypedMeanwhileArriveAtIt) {
  before([](FakeFrontEnd& f) {
    f.control_at(50'000, Control::TogglePause);
    f.key_at(60'000, Key::character('a'));
    f.control_at(1'050'000, Control::TogglePause);
  });
  make({.max_time_us = 300'000});
  KeyReader reader;
  const Ending r = run(std::ref(reader));
  EXPECT_EQ(r.end_us, 300'000);
  ASSERT_EQ(reader.keys.size(), 1u);
  EXPECT_GE(reader.keys[0].second, 50'000);
  EXPECT_LE(reader.keys[0].second, 52'001);
  // A second of real time paused: the run ends a second later than its limit in real time.
  EXPECT_GE(front().now_us(), 1'300'000);
  EXPECT_EQ(front().holds, (std::vector<bool>{true, false}));
  EXPECT_EQ(front().statuses, (std::vector<std::string>{"paused", ""}));
}

// A process stopped and continued (a terminal's Ctrl+Z) stands still: the real time it was
// stopped for is not program time, not even within a wait that was going on, and a pause it was
// in goes on.
TEST_F(PacedLoopTest, TheTimeTheProcessWasStoppedIsNotProgramTime) {
  struct Row {
    const char* name;
    bool paused;
    int64_t real_end_us;  // a second of program time, 10 s stopped, and 150 ms paused
  };
  // What the program had not yet been brought up to when the loop last looked is waited again,
  // here the 100 ms before the stop, as the fake front end sleeps until its next input.
  constexpr int64_t kSinceTheLastLookUs = 100'000;
  for (const Row& row : {Row{"live", false, 11'000'000}, Row{"paused", true, 11'150'000}}) {
    SCOPED_TRACE(row.name);
    before([&row](FakeFrontEnd& f) {
      if (row.paused) f.control_at(50'000, Control::TogglePause);
      f.stopped_at(100'000, 10'000'000);
      if (row.paused) f.control_at(10'200'000, Control::TogglePause);
    });
    make({.max_time_us = 1'000'000});
    const Ending r = run([](Services& s) { s.pause(4000); });  // 2 s
    EXPECT_EQ(r.end_us, 1'000'000);
    EXPECT_GE(front().now_us(), row.real_end_us);
    EXPECT_LE(front().now_us(), row.real_end_us + kSinceTheLastLookUs + 2 * 10'000);
    const std::vector<std::string> statuses =
        row.paused ? std::vector<std::string>{"paused", ""} : std::vector<std::string>{};
    EXPECT_EQ(front().statuses, statuses);
  }
}

TEST_F(PacedLoopTest, SpeedKeysChangeHowFastProgramTimePassesNotWhatItIs) {
  before([](FakeFrontEnd& f) {
    f.control_at(0, Control::SpeedUp);
    f.control_at(0, Control::SpeedUp);
    f.control_at(100'000, Control::SpeedReset);  // back to the speed the run started with
  });
  make({.max_time_us = 1'600'000, .speed = 2});
  const Ending r = run([](Services& s) {
    for (;;) s.pause(20);
  });
  EXPECT_EQ(r.end_us, 1'600'000);
  // 100 ms at 8 times (800 ms of program time), then 800 ms at 2 times: 500 ms in all.
  EXPECT_GE(front().now_us(), 500'000);
  EXPECT_LT(front().now_us(), 500'000 + 2 * 10'000);
  EXPECT_EQ(front().statuses,
            (std::vector<std::string>{"speed x2", "speed x4", "speed x8", "speed x2"}));
  EXPECT_DOUBLE_EQ(loop().speed(), 2);
}

TEST_F(PacedLoopTest, ATonesLengthFollowsTheSpeedAndFastForwardHasNone) {
  before([](FakeFrontEnd& f) { f.control_at(0, Control::FastForwardStart); });
  make({.speed = 4});
  run([](Services& s) {
    s.sound_tone(440, 18.2f);  // a second of program time
    s.pause(40);
    s.sound_tone(880, 18.2f);
    throw ProgramExit{0};
  });
  ASSERT_EQ(front().tones.size(), 1u);
  EXPECT_EQ(front().tones[0].first, 440);
  EXPECT_NEAR(front().tones[0].second, 0.25, 1e-6);
}

// Muted, no tone reaches the front end, and the one sounding is cut; the person is told each
// time. Program time is not touched.
TEST_F(PacedLoopTest, MuteSilencesTheToneUntilTurnedOnAgain) {
  for (const bool start_muted : {false, true}) {
    before([](FakeFrontEnd& f) {
      f.control_at(150'000, Control::ToggleMute);
      f.control_at(350'000, Control::ToggleMute);
    });
    make({.muted = start_muted});
    std::vector<int64_t> times;
    run([&](Services& s) {
      for (int i = 0; i < 5; ++i) {
        times.push_back(s.now_us());
        s.sound_tone(440 + 100 * i, 1.82f);  // 100 ms
        s.pause(200);                        // 100 ms
      }
      throw ProgramExit{0};
    });
    std::vector<double> heard;
    for (const auto& tone : front().tones) heard.push_back(tone.first);
    EXPECT_EQ(times, (std::vector<int64_t>{0, 100'000, 200'000, 300'000, 400'000}));
    if (start_muted) {
      // On at 150 ms, off again at 350 ms.
      EXPECT_EQ(heard, (std::vector<double>{640, 740}));
      EXPECT_EQ(front().messages, (std::vector<std::string>{"tone on", "tone off"}));
    } else {
      EXPECT_EQ(heard, (std::vector<double>{440, 540, 840}));
      EXPECT_EQ(front().messages, (std::vector<std::string>{"tone off", "tone on"}));
    }
    EXPECT_EQ(front().tone_cuts, 1);
  }
}

// A front end's Hold (its help shown) stands program time still as a pause does, and its
// Release goes on; a pause of the person's own outlasts it.
TEST_F(PacedLoopTest, HoldStandsProgramTimeStillUntilReleased) {
  for (const bool paused_first : {false, true}) {
    before([paused_first](FakeFrontEnd& f) {
      if (paused_first) f.control_at(50'000, Control::TogglePause);
      f.control_at(100'000, Control::Hold);
      f.control_at(600'000, Control::Release);
      f.control_at(900'000, Control::Quit);
    });
    make({});
    std::vector<std::pair<int64_t, int64_t>> passes;  // program time, real time
    const Ending r = run([&](Services& s) {
      for (;;) {
        passes.emplace_back(s.now_us(), front().now_us());
        s.pause(20);  // 10 ms
      }
    });
    EXPECT_EQ(r.status, 0);
    if (paused_first) {
      // The person's pause outlasts the help: program time stood at 50 ms to the end.
      EXPECT_NEAR(static_cast<double>(r.end_us), 50'000, 10'000);
      EXPECT_TRUE(loop().paused());
      EXPECT_EQ(front().statuses, (std::vector<std::string>{"paused"}));
      continue;
    }
    // 100 ms, then nothing from 100 to 600 ms of real time, then 300 ms more.
    EXPECT_NEAR(static_cast<double>(r.end_us), 400'000, 10'000);
    EXPECT_FALSE(loop().paused());
    for (const auto& [program, real] : passes) {
      if (real > 110'000 && real < 590'000) ADD_FAILURE() << "a pass at real " << real;
      if (program > 110'000) {
        EXPECT_GE(real, program + 490'000) << program;
      }
    }
    EXPECT_EQ(front().statuses, (std::vector<std::string>{"paused", ""}));
  }
}

std::string forward(const char* rate) {
  return std::string("\u25B6\u25B6 ") + rate + " \u00D7";
}

// Held, fast-forward gets faster and faster, up to as fast as the machine allows; let go, it
// ends at the next look at the input, which comes within kFastForwardLookUs of program time
// however fast it runs.
TEST_F(PacedLoopTest, FastForwardEndsAtTheNextLookAfterTheRelease) {
  int64_t released_at = -1;
  before([&](FakeFrontEnd& f) {
    f.cost_us = 0;  // a machine so fast that no real time passes while it runs
    f.control_at(0, Control::FastForwardStart);
    f.at(6'000'000, [&](InputSink& in) {
      released_at = loop().furthest_us();
      in.control(Control::FastForwardStop);
    });
  });
  make({.max_time_us = Platform::kForever});
  int64_t stopped_at = -1;
  const Ending r = run([&](Services& s) {
    for (;;) {
      s.pause(2);
      if (!loop().fast_forward()) {
        stopped_at = s.now_us();
        throw ProgramExit{0, s.now_us()};
      }
    }
  });
  EXPECT_EQ(r.status, 0);
  // Twelve doublings in six seconds held: by then, over four hours a second.
  EXPECT_GT(released_at, 3'600'000'000);
  EXPECT_GE(stopped_at, released_at);
  EXPECT_LE(stopped_at, released_at + kFastForwardLookUs + 1'000);
}

// From four times the speed, twice as fast every half second held; let go, the clock goes on
// from where the run got to, at its own pace.
TEST_F(PacedLoopTest, FastForwardDoublesEveryHalfSecondHeldAndTheClockGoesOnFromThere) {
  before([](FakeFrontEnd& f) {
    f.cost_us = 100;  // the machine's own time for a stretch of the program
    f.control_at(0, Control::FastForwardStart);
    f.control_at(1'200'000, Control::FastForwardStop);
  });
  make({.max_time_us = 30'000'000});
  const Ending r = run([](Services& s) {
    for (;;) s.pause(200);  // 100 ms
  });
  EXPECT_EQ(r.end_us, 30'000'000);
  // 2 s + 4 s + 0.2 s x 16 = 9.2 s in the first 1.2 s of real time; the rest at the clock's pace.
  EXPECT_NEAR(static_cast<double>(front().now_us()), 1'200'000 + 20'800'000, 150'000);
  EXPECT_EQ(front().statuses,
            (std::vector<std::string>{forward("4"), forward("8"), forward("16"), ""}));
}

// A pause ends a fast-forward: let go of the pause, the run goes on at the clock's pace, even
// with the fast-forward's key still held.
TEST_F(PacedLoopTest, APauseEndsAFastForward) {
  before([](FakeFrontEnd& f) {
    f.cost_us = 100;
    f.control_at(0, Control::FastForwardStart);
    f.control_at(500'000, Control::TogglePause);
    f.control_at(1'000'000, Control::TogglePause);
    f.control_at(1'500'000, Control::Quit);
  });
  make({.max_time_us = 30'000'000});
  const Ending r = run([](Services& s) {
    for (;;) s.pause(20);  // 10 ms
  });
  // Half a second at four times the speed, half a second paused, half a second at the clock's.
  EXPECT_NEAR(static_cast<double>(r.end_us), 2'000'000 + 500'000, 50'000);
  EXPECT_FALSE(loop().fast_forward());
  EXPECT_EQ(front().statuses, (std::vector<std::string>{forward("4"), "paused", ""}));
}

// A terminal never sends the release: Ctrl+Right turns fast-forward on, each further one makes
// it twice as fast, and any key stops it.
TEST_F(PacedLoopTest, WithoutReleasesEachFurtherPressDoublesAndAnyKeyStopsIt) {
  before([](FakeFrontEnd& f) {
    f.releases = false;
    f.cost_us = 100;
    f.control_at(0, Control::FastForwardToggle);
    f.control_at(1'000, Control::FastForwardToggle);
    f.control_at(2'000, Control::FastForwardToggle);
    f.key_at(3'000, Key::character('x'));
  });
  make({.max_time_us = 10'000'000});
  KeyReader reader;
  run(std::ref(reader));
  EXPECT_EQ(front().statuses,
            (std::vector<std::string>{forward("4"), forward("8"), forward("16"), ""}));
  ASSERT_EQ(reader.keys.size(), 1u);
  EXPECT_EQ(reader.keys[0].first, "x");
}

// In a wait for a key, nothing but a key can end it: fast-forward jumps to the next one the
// script types, at once, however far ahead.
TEST_F(PacedLoopTest, FastForwardInAWaitForAKeyJumpsToTheScriptsNextKey) {
  before([](FakeFrontEnd& f) {
    f.cost_us = 100;
    f.control_at(10'000, Control::FastForwardStart);
  });
  make({.max_time_us = 2'000'000'000},
       Script{{ScriptCommand::wait_ms(1'000'000),
               ScriptCommand::press({Key::character('5'), Key::character('\r')})}});
  int64_t read_at = -1;
  const Ending r = run([&](Services& s) {
    EXPECT_EQ(s.input_value("HOW FAR"), 5);  // waits for its keys, as WAYPLOT5's question
    read_at = s.now_us();
    throw ProgramExit{0, s.now_us()};
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(read_at, 1'000'000'000);
  EXPECT_LE(read_at, 1'000'100'000);
  EXPECT_LT(front().now_us(), 1'000'000);  // under a second of real time for 1000 s
}

TEST_F(PacedLoopTest, QuitEndsTheRunWhereProgramTimeGotTo) {
  before([](FakeFrontEnd& f) { f.control_at(123'000, Control::Quit); });
  make({});
  const Ending r = run([](Services& s) {
    for (;;) s.pause(2);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(r.end_us, 123'000);
  EXPECT_LE(r.end_us, 124'001);
}

// A script key arrives at the time the script names, however far the clock jumped meanwhile (a
// machine that stalled for half a second while the program waited for a key).
TEST_F(PacedLoopTest, ScriptCommandsRunAtTheirOwnTimesWhenTheClockJumps) {
  before([](FakeFrontEnd& f) { f.cost_us = 500'000; });
  make({.max_time_us = 2'000'000},
       Script{{ScriptCommand::wait_ms(30), ScriptCommand::press({Key::character('7')}),
               ScriptCommand::wait_ms(10), ScriptCommand::press({Key::character('\r')})}});
  float value = 0;
  int64_t entered_at = -1;
  run([&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    value = s.input_value("?");
    entered_at = s.now_us();
    throw ProgramExit{0, s.now_us()};
  });
  EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(entered_at, 40'000);
}

// Pictures at most one a frame interval, the first a frame after the start; one the front end
// cannot take yet is offered again; one whose view was lost goes whole.
TEST_F(PacedLoopTest, PicturesFollowTheFrameScheduleAndWhatTheFrontEndTakes) {
  before([](FakeFrontEnd& f) {
    f.at(35'000, [&f](InputSink&) { f.accepting = false; });
    f.at(55'000, [&f](InputSink& in) {
      f.accepting = true;
      in.picture_lost();
    });
  });
  make({.max_time_us = 80'000});
  run([](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    for (int16_t x = 0;; ++x) {
      s.set_pixel(pt(x, 10));
      s.pause(2);
    }
  });
  const auto& p = front().presents;
  ASSERT_GE(p.size(), 4u);
  EXPECT_GE(p[0].real_us, 10'000);
  EXPECT_TRUE(p[0].whole);
  for (std::size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i].real_us - p[i - 1].real_us, 10'000);
  // None while the front end took none; the first after that whole.
  bool lost_one_whole = false;
  for (const auto& present : p) {
    EXPECT_FALSE(present.real_us > 35'000 && present.real_us < 55'000) << present.real_us;
    if (present.real_us >= 55'000 && !lost_one_whole) {
      EXPECT_TRUE(present.whole);
      lost_one_whole = true;
    }
  }
  EXPECT_TRUE(lost_one_whole);
}

// A wait shorter than the front end's shortest sleep is not slept: the program runs ahead of
// the clock by less than that, never more.
TEST_F(PacedLoopTest, AWaitTooShortToSleepIsNotSlept) {
  before([](FakeFrontEnd& f) {
    f.shortest = 4'000;
    f.cost_us = 0;
  });
  make({.max_time_us = 1'000'000});
  int64_t most_ahead = 0;
  const Ending r = run([&](Services& s) {
    for (;;) {
      s.pause(2);  // 1 ms
      most_ahead = std::max(most_ahead, s.now_us() - front().now_us());
    }
  });
  EXPECT_GT(most_ahead, 0);
  EXPECT_LT(most_ahead, 4'000);
  EXPECT_EQ(r.end_us, 1'000'000);
}

}  // namespace
}  // namespace scr
