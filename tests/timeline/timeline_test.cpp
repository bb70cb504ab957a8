// Going back in a run, on a front end whose clock the test drives: rewinding, steps, seeks, back
// to the start and --start-at, each ending where a headless run of the kept keys ends, to the
// pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/gif_recording.h"
#include "recording/frame_timing.h"
#include "services/services.h"
#include "tests/support/gif_image.h"
#include "tests/support/timeline_run.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;
using Body = std::function<void(Services&)>;

// What the program saw of its keys, run by run.
struct KeysRead {
  std::vector<std::vector<std::pair<char, int64_t>>> runs;
};

// Shows its program time in milliseconds and the keys it read; a run of it is the same picture
// at the same time whatever platform it is on.
Body clock_face(KeysRead* read = nullptr) {
  return [read](Services& s) {
    if (read != nullptr) read->runs.emplace_back();
    s.set_screen(3, std::nullopt, 0, 0);
    int column = 1;
    for (;;) {
      s.locate(1, 1);
      s.print_number(static_cast<float>(s.now_us() / 1000), LineEnd::Stay);
      if (const std::string key = s.read_key(); !key.empty()) {
        if (read != nullptr) read->runs.back().emplace_back(key[0], s.now_us());
        s.locate(2, std::min(column++, 79));
        s.print_text(key, LineEnd::Stay);
      }
      s.pause(20);  // 10 ms
    }
  };
}

// The run as the runner makes it, the clock face its program.
class Timeline : public testing_support::TimelineRun {
 public:
  Timeline(Body body, const std::function<void(FakeFrontEnd&)>& setup, LoopSettings settings,
           Script script = {})
      : TimelineRun(std::move(body), clock_face(), setup, settings, std::move(script)) {}
};

bool said(const FakeFrontEnd& front, const std::string& prefix) {
  for (const std::string& status : front.statuses) {
    if (status.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Rewinding shows the run going back, moment by moment; let go, the run goes on from the moment
// shown and ends exactly as a headless run of its keys.
TEST(Timeline, RewindShowsThePastAndTheRunGoesOnFromTheMomentShown) {
  Timeline t(clock_face(),
             [](FakeFrontEnd& f) {
               f.control_at(2'000'000, Control::RewindStart);
               f.control_at(2'500'000, Control::RewindStop);
             },
             {.max_time_us = 3'000'000});
  const int64_t end = t.run();
  EXPECT_EQ(end, 3'000'000);
  EXPECT_EQ(t.restarts(), 1);
  EXPECT_TRUE(said(t.front(), "\u25C0\u25C0 0:01."));
  // From the first, the status says where the rewind stands: where it began, before any
  // picture of the past is shown.
  const auto first_rewinding =
      std::find_if(t.front().statuses.begin(), t.front().statuses.end(),
                   [](const std::string& s) { return s.rfind("\u25C0\u25C0", 0) == 0; });
  ASSERT_NE(first_rewinding, t.front().statuses.end());
  // The run stood within a wait of 2 s.
  EXPECT_TRUE(*first_rewinding == "\u25C0\u25C0 0:01.9" ||
              *first_rewinding == "\u25C0\u25C0 0:02.0")
      << *first_rewinding;
  // The moments told while rewinding go back from 2 s to about 1 s (0.5 s at twice the speed).
  int64_t lowest = 2'000'000;
  int checked = 0;
  for (const FakeFrontEnd::Moment& m : t.front().moments) {
    EXPECT_LE(m.at_us, m.furthest_us);
    if (m.real_us <= 2'000'000 || m.real_us > 2'500'000) continue;
    EXPECT_LT(m.at_us, lowest);  // each picture further back
    lowest = m.at_us;
    // Each is the picture of that moment (the keys before it are the same now as then).
    if (++checked % 5 == 0) {
      EXPECT_EQ(t.front().pictures[m.pictures - 1], t.headless_picture(m.at_us)) << m.at_us;
    }
  }
  EXPECT_GT(checked, 20);  // most of 30 frames in half a second of rewinding
  EXPECT_GE(lowest, 950'000);
  EXPECT_LE(lowest, 1'050'000);
  // It went on from there at the clock's pace: a second to the end.
  EXPECT_GE(t.front().now_us(), 2'500'000 + 1'900'000);
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// A pause while rewinding stops the rewind at the picture shown: the run goes back there and
// stays paused, as a pause anywhere else does.
TEST(Timeline, APauseWhileRewindingStaysAtTheMomentShown) {
  Timeline t(clock_face(),
             [](FakeFrontEnd& f) {
               f.control_at(2'000'000, Control::RewindStart);
               f.control_at(2'500'000, Control::TogglePause);
               f.control_at(3'500'000, Control::Quit);
             },
             {.max_time_us = 10'000'000});
  const int64_t end = t.run();
  EXPECT_EQ(t.restarts(), 1);
  EXPECT_GE(end, 950'000);
  EXPECT_LE(end, 1'050'000);
  EXPECT_EQ(t.front().statuses.back(), "paused");
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// The kept keys after the moment play again at their times; a key of the person's own takes
// over, and the kept keys after it are gone.
TEST(Timeline, KeptKeysPlayAgainUntilTheyAreTakenOver) {
  for (const bool take_over : {false, true}) {
    SCOPED_TRACE(take_over ? "taken over" : "replayed");
    KeysRead read;
    Timeline t(clock_face(&read),
               [&](FakeFrontEnd& f) {
                 f.key_at(500'000, Key::character('a'));
                 f.key_at(1'500'000, Key::character('b'));
                 f.control_at(2'000'000, Control::RewindStart);
                 f.control_at(2'500'000, Control::RewindStop);
                 if (take_over) f.key_at(2'600'000, Key::character('c'));
               },
               {.max_time_us = 3'000'000});
    const int64_t end = t.run();
    ASSERT_EQ(read.runs.size(), 2u);
    ASSERT_EQ(read.runs[0].size(), 2u);
    const auto& again = read.runs[1];
    if (take_over) {
      ASSERT_EQ(again.size(), 2u);
      EXPECT_EQ(again[0], read.runs[0][0]);
      EXPECT_EQ(again[1].first, 'c');
    } else {
      EXPECT_EQ(again, read.runs[0]);  // the same keys at the same program times
    }
    EXPECT_EQ(t.last_picture(), t.headless_picture(end));
  }
}

// Paused, going back steps one frame back and going forward one frame on, staying paused.
TEST(Timeline, PausedStepsOneFrameBackAndOn) {
  Timeline t(clock_face(),
             [](FakeFrontEnd& f) {
               f.control_at(1'000'000, Control::TogglePause);
               f.control_at(1'100'000, Control::RewindStart);
               f.control_at(1'200'000, Control::FastForwardStart);
               f.control_at(1'300'000, Control::FastForwardStart);
               f.control_at(1'400'000, Control::TogglePause);
             },
             {.max_time_us = 2'000'000});
  const int64_t end = t.run();
  EXPECT_EQ(t.restarts(), 1);
  std::vector<int64_t> told;
  for (const FakeFrontEnd::Moment& m : t.front().moments) told.push_back(m.at_us);
  // Back to the frame before the pause's moment, then two frames on.
  const int64_t paused_at = 1'000'000;
  const int64_t back =
      frame_timing::boundary_us(frame_timing::first_index_at_or_after(paused_at) - 1);
  const auto found = std::find(told.begin(), told.end(), back);
  ASSERT_NE(found, told.end());
  EXPECT_NE(
      std::find(found, told.end(),
                frame_timing::boundary_us(frame_timing::first_index_at_or_after(paused_at) + 1)),
      told.end());
  EXPECT_TRUE(said(t.front(), "paused"));
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// A timeline dragged back shows that moment, paused; dragged forward, the run gets there at full
// speed, paused; going on, it ends as headless.
TEST(Timeline, SeekingShowsTheMomentPaused) {
  Timeline t(clock_face(),
             [](FakeFrontEnd& f) {
               f.at(1'000'000, [](InputSink& in) { in.seek(400'000); });
               f.at(1'100'000, [](InputSink& in) { in.seek(700'000); });
               f.control_at(1'200'000, Control::TogglePause);
             },
             {.max_time_us = 2'000'000});
  const int64_t end = t.run();
  EXPECT_EQ(t.restarts(), 1);
  std::vector<int64_t> told;
  for (const FakeFrontEnd::Moment& m : t.front().moments) told.push_back(m.at_us);
  EXPECT_NE(std::find(told.begin(), told.end(), 400'000), told.end());
  EXPECT_NE(std::find(told.begin(), told.end(), 700'000), told.end());
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// Paused between two waits (the program has drawn, no time of the next wait has passed), the run
// stops a microsecond into the next wait, where a headless run shows what the program drew: the
// moment told and the picture shown agree with it.
TEST(Timeline, APauseBetweenTwoWaitsShowsAMomentAHeadlessRunAgreesWith) {
  FakeFrontEnd* front = nullptr;
  int64_t paused_at = -1;
  // Its time in milliseconds, drawn before each wait; `drawn` is told after each drawing.
  const auto ticking = [](std::function<void(Services&)> drawn) {
    return [drawn](Services& s) {
      s.set_screen(3, std::nullopt, 0, 0);
      for (;;) {
        s.locate(1, 1);
        s.print_number(static_cast<float>(s.now_us() / 1000), LineEnd::Stay);
        drawn(s);
        s.pause(20);
      }
    };
  };
  // Drawn past 1 s, the pause comes at the look that opens the next wait.
  const ProgramBody body = ticking([&](Services& s) {
    if (paused_at >= 0 || s.now_us() < 1'000'000) return;
    paused_at = s.now_us();
    front->at_next_look([](InputSink& in) { in.control(Control::TogglePause); });
  });
  testing_support::TimelineRun t(body, ticking([](Services&) {}),
                                 [&front](FakeFrontEnd& f) {
                                   front = &f;
                                   f.control_at(1'500'000, Control::TogglePause);
                                 },
                                 {.max_time_us = 2'000'000});
  const int64_t end = t.run();
  ASSERT_GE(paused_at, 1'000'000);
  // The program drew between the two waits: a headless run shows it once time passes.
  ASSERT_NE(t.headless_picture(paused_at), t.headless_picture(paused_at + 1));
  int paused_moments = 0;
  for (const FakeFrontEnd::Moment& m : t.front().moments) {
    if (m.at_us < paused_at || m.real_us >= 1'500'000) continue;
    ++paused_moments;
    EXPECT_EQ(m.at_us, paused_at + 1);
  }
  EXPECT_GT(paused_moments, 0);
  // The last picture shown before the run went on.
  std::size_t shown = 0;
  while (shown < t.front().presents.size() && t.front().presents[shown].real_us < 1'500'000) {
    ++shown;
  }
  ASSERT_GT(shown, 0u);
  EXPECT_EQ(t.front().pictures[shown - 1], t.headless_picture(paused_at + 1));
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

TEST(Timeline, BackToTheStartPlaysTheKeptKeysAgain) {
  KeysRead read;
  Timeline t(clock_face(&read),
             [](FakeFrontEnd& f) {
               f.key_at(300'000, Key::character('x'));
               f.control_at(1'000'000, Control::ToStart);
             },
             {.max_time_us = 1'500'000});
  const int64_t end = t.run();
  ASSERT_EQ(read.runs.size(), 2u);
  EXPECT_EQ(read.runs[1], read.runs[0]);
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// The keys' file (--record-keys, the page's Save keys) keeps the kept keys nobody took over: after
// the run's end, as comment lines, so that the file's replay still ends where the run ended; with
// the comment marks and the quit taken off, it plays them too, at their times.
TEST(Timeline, TheKeysFileKeepsTheKeptKeysNobodyTookOverAfterItsEnd) {
  struct Way {
    const char* name;
    std::function<void(FakeFrontEnd&)> going_back;
    std::string replayed;  // the keys played again before the run ended
  };
  const Way ways[] = {
      {"back to the start", [](FakeFrontEnd& f) { f.control_at(1'500'000, Control::ToStart); },
       "ab"},
      {"a rewind",
       [](FakeFrontEnd& f) {
         f.control_at(1'500'000, Control::RewindStart);
         f.control_at(2'000'000, Control::RewindStop);
       },
       "ab"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    KeysRead read;
    Timeline t(clock_face(&read),
               [&](FakeFrontEnd& f) {
                 for (const char c : std::string("abcd")) {
                   f.key_at(300'000 * (c - 'a' + 1), Key::character(static_cast<uint8_t>(c)));
                 }
                 way.going_back(f);
                 f.control_at(2'250'000, Control::Quit);
               },
               {.max_time_us = 10'000'000});
    const int64_t end = t.run();
    ASSERT_EQ(read.runs.size(), 2u);
    ASSERT_EQ(read.runs[0].size(), 4u);
    const std::string text = t.history().text("probe");
    // The replay: the keys played again, then the quit where the run ended.
    std::string keys;
    int64_t at = 0;
    for (const ScriptCommand& c : parse_script(text).commands) {
      if (c.kind == ScriptCommand::Kind::Wait) at += c.wait_us;
      for (const Key key : c.keys) keys += static_cast<char>(key.ch);
      if (c.kind == ScriptCommand::Kind::Quit) {
        EXPECT_EQ(at, end);
      }
    }
    EXPECT_EQ(keys, way.replayed);
    // Brought back in, the kept keys come at the times the first run had them.
    std::string brought_back;
    std::size_t line_start = 0;
    while (line_start < text.size()) {
      const std::size_t line_end = text.find('\n', line_start) + 1;
      std::string line = text.substr(line_start, line_end - line_start);
      line_start = line_end;
      if (line == "quit\n") continue;
      if (line.rfind("# wait ", 0) == 0 || line.rfind("# type ", 0) == 0) line = line.substr(2);
      brought_back += line;
    }
    std::vector<std::pair<char, int64_t>> all;
    at = 0;
    for (const ScriptCommand& c : parse_script(brought_back).commands) {
      if (c.kind == ScriptCommand::Kind::Wait) at += c.wait_us;
      for (const Key key : c.keys) all.emplace_back(static_cast<char>(key.ch), at);
    }
    EXPECT_EQ(all, read.runs[0]);
  }
}

// A terminal sends no key release: Ctrl+Left starts rewinding and any key stops it; the key
// itself goes nowhere.
TEST(Timeline, WithoutReleasesRewindingTogglesAndAnyKeyStopsIt) {
  KeysRead read;
  Timeline t(clock_face(&read),
             [](FakeFrontEnd& f) {
               f.releases = false;
               f.control_at(1'000'000, Control::RewindToggle);
               f.key_at(1'200'000, Key::character('q'));
             },
             {.max_time_us = 1'500'000});
  t.run();
  EXPECT_EQ(t.restarts(), 1);
  for (const auto& run : read.runs) EXPECT_TRUE(run.empty());
}

// --start-at: the script's commands up to the moment at full speed, nothing shown meanwhile, and
// its keys kept, so that the run is the same as one watched from the start.
TEST(Timeline, StartAtRunsTheScriptToTheMomentAndGoesOnLive) {
  Script script{{ScriptCommand::wait_ms(1000), ScriptCommand::press({Key::character('k')})}};
  Timeline t(
      clock_face(), [](FakeFrontEnd&) {}, {.max_time_us = 4'000'000, .start_at_us = 3'000'000},
      std::move(script));
  const int64_t end = t.run();
  EXPECT_EQ(end, 4'000'000);
  // A second of real time: the three before it went by at once.
  EXPECT_GE(t.front().now_us(), 1'000'000);
  EXPECT_LT(t.front().now_us(), 1'100'000);
  ASSERT_FALSE(t.front().moments.empty());
  EXPECT_EQ(t.front().moments.front().at_us, 3'000'000);
  // The key, stamped at the end of the wait it came in.
  ASSERT_EQ(t.history().entries().size(), 1u);
  EXPECT_GE(t.history().entries()[0].at_us, 1'000'000);
  EXPECT_LE(t.history().entries()[0].at_us, 1'011'000);
  EXPECT_EQ(t.last_picture(), t.headless_picture(end));
}

// A recording of the screen keeps what was shown, in the order it was shown: the run up to the
// rewind, the pictures going back at the pace they were shown, then the run from the moment.
TEST(Timeline, ARecordingKeepsWhatWasShownRewindingIncluded) {
  const std::string path = ::testing::TempDir() + "/timeline_rewind.gif";
  Timeline t(clock_face(),
             [](FakeFrontEnd& f) {
               f.control_at(2'000'000, Control::RewindStart);
               f.control_at(2'500'000, Control::RewindStop);
             },
             {.max_time_us = 3'000'000});
  GifRecording gif(open_output_file(path), {GifPixels::Screen, 0xFFFFFFFFu}, 0, "probe",
                   GifRecording::OnFailure::EndRun);
  t.watch(gif);
  t.run();
  const testing_support::GifPlayback playback = testing_support::read_gif(path);
  // Two seconds forward, half a second going back, two seconds from the moment to the end.
  EXPECT_NEAR(static_cast<double>(playback.total_cs()), 450, 3);
  // A quarter second into the rewind the picture is that of a moment half a second back.
  int64_t at_cs = 0;
  const std::vector<uint8_t>* shown = nullptr;
  for (const auto& frame : playback.frames) {
    if (at_cs > 225) break;
    shown = &frame.screen;
    at_cs += frame.delay_cs;
  }
  ASSERT_NE(shown, nullptr);
  bool found = false;
  for (int64_t index = 85; index <= 95; ++index) {
    const Display::PageBits want = t.headless_picture(frame_timing::boundary_us(index));
    found = found || std::equal(want.begin(), want.end(), shown->begin(), shown->end());
  }
  EXPECT_TRUE(found);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace scr
