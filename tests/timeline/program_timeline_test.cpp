// Going back in the programs themselves: wherever the run goes back to (flying, an option list
// open, in the middle of a number entry or a trap's handler, with keys waiting for room in the
// key buffer, in the approach or the blink), the picture there and at the run's end is that of
// a headless run of the kept keys, to the pixel.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flyboard/flyboard.h"
#include "glidevue/glidevue.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"
#include "tests/support/timeline_run.h"
#include "wayplot5/wayplot5.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;
using testing_support::TimelineRun;

const ProgramBody kFlyboard = [](Services& s) { flyboard::Flyboard(s).run(); };
const ProgramBody kWayplot5 = [](Services& s) { wayplot5::Wayplot5(s).run(); };
const ProgramBody kGlidevue = [](Services& s) { glidevue::Glidevue(s).run(); };

struct Press {
  int64_t real_us;
  const char* keys;  // script key names, or "rewind:<ms>" (held that long), "home", "pause",
                     // "back" (a step back while paused), "seek:<ms>" (the timeline dragged there),
                     // "look" (nothing: the loop looks at the input and catches up with the clock)
};

// Presses at real times, as a person at the front end.
std::function<void(FakeFrontEnd&)> person(std::vector<Press> presses) {
  return [presses](FakeFrontEnd& f) {
    for (const Press& p : presses) {
      const std::string what = p.keys;
      if (what.rfind("rewind:", 0) == 0) {
        f.control_at(p.real_us, Control::RewindStart);
        f.control_at(p.real_us + std::stoll(what.substr(7)) * 1000, Control::RewindStop);
      } else if (what == "home") {
        f.control_at(p.real_us, Control::ToStart);
      } else if (what == "pause") {
        f.control_at(p.real_us, Control::TogglePause);
      } else if (what == "back") {
        f.control_at(p.real_us, Control::RewindStart);
      } else if (what == "look") {
        f.at(p.real_us, [](InputSink&) {});
      } else if (what.rfind("seek:", 0) == 0) {
        const int64_t moment_us = std::stoll(what.substr(5)) * 1000;
        f.at(p.real_us, [moment_us](InputSink& in) { in.seek(moment_us); });
      } else {
        for (const ScriptCommand& c : parse_script("key " + what).commands) {
          for (const Key key : c.keys) f.key_at(p.real_us, key);
        }
      }
    }
  };
}

struct Case {
  const char* name;
  const ProgramBody* program;
  std::vector<Press> presses;
  int64_t run_us;
  const char* script = "";
  int keys_kept = -1;  // how many keys the timeline keeps at the end (-1: not counted)
};

class ProgramTimeline : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramTimeline, WhereverTheRunGoesBackItIsAsAHeadlessRunOfTheKeptKeys) {
  const Case& c = GetParam();
  TimelineRun t(*c.program, *c.program, person(c.presses), {.max_time_us = c.run_us},
                parse_script(c.script));
  const int64_t end = t.run();
  EXPECT_EQ(t.status(), 0) << t.errors();
  ASSERT_GE(t.restarts(), 1);
  const auto resumed = t.resumed();
  ASSERT_EQ(resumed.size(), static_cast<std::size_t>(t.restarts()));
  for (const auto& r : resumed) {
    EXPECT_TRUE(r.picture == t.headless_picture(r.at_us)) << "gone back to " << r.at_us;
  }
  EXPECT_TRUE(t.last_picture() == t.headless_picture(end)) << "at the end, " << end;
  if (c.keys_kept >= 0) {
    std::size_t kept = 0;
    for (const StampedKeys& entry : t.history().entries()) kept += entry.keys.size();
    EXPECT_EQ(kept, static_cast<std::size_t>(c.keys_kept));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramTimeline,
    ::testing::Values(
        Case{"flyboard_flying_then_taken_over",
             &kFlyboard,
             {{1'000'000, "Left Left Left"},
              {1'500'000, "Up"},
              {2'500'000, "rewind:400"},
              {3'200'000, "Right"}},
             4'000'000},
        Case{"flyboard_an_option_list_open",
             &kFlyboard,
             {{1'000'000, "Enter"},
              {1'500'000, "PgDn"},
              {2'000'000, "rewind:200"},
              {2'500'000, "Alt+Q"}},
             3'500'000},
        Case{"flyboard_paused_steps_back_twice",
             &kFlyboard,
             {{500'000, "Left"},
              {1'000'000, "pause"},
              {1'100'000, "back"},
              {1'200'000, "back"},
              {1'300'000, "pause"}},
             2'000'000},
        Case{"wayplot5_in_the_middle_of_a_number_entry",
             &kWayplot5,
             {{500'000, "F1"},
              {800'000, "2"},
              {1'200'000, "5"},
              {1'500'000, "rewind:300"},
              {2'000'000, "0"},
              {2'300'000, "Enter"}},
             3'000'000},
        // The F2 trap's entry starts while F1's is still asking: a trap in progress.
        Case{"wayplot5_a_trap_in_progress",
             &kWayplot5,
             {{300'000, "F1"},
              {600'000, "F2"},
              {900'000, "4 5 Enter"},
              {1'300'000, "rewind:250"},
              {1'800'000, "1 8 0 Enter"}},
             2'500'000},
        // Twenty keys at once from the script while FLYBOARD reads one a step: the buffer takes
        // 16, the rest wait for room; the run goes back to the middle of them.
        Case{"flyboard_keys_waiting_for_room",
             &kFlyboard,
             {{720'000, "rewind:50"}},
             1'500'000,
             "wait 500\nkey PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn "
             "PgDn PgDn PgDn PgDn PgDn PgUp\n"},
        // Twenty-four keys at once from the script: the buffer takes 16, the rest wait for room
        // as the entry reads them.
        Case{"wayplot5_keys_waiting_for_room",
             &kWayplot5,
             {{1'200'000, "rewind:200"}},
             2'000'000,
             "wait 500\nkey F1\nwait 100\ntype 3\nkey Backspace Backspace Backspace Backspace "
             "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
             "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace\n"
             "type 45\nkey Enter\n"},
        Case{"glidevue_in_the_approach", &kGlidevue, {{2'000'000, "rewind:400"}}, 3'000'000},
        Case{"glidevue_in_the_blink", &kGlidevue, {{10'000'000, "rewind:500"}}, 11'000'000},
        Case{"glidevue_back_to_the_start", &kGlidevue, {{4'000'000, "home"}}, 5'000'000},
        // A key typed in a wait that has not ended when the run goes back, in each program and
        // before each way of going back; none of them is lost, whether the moment gone back to
        // is before the key or after it. A key and a going back at the same time come in one
        // look: the wait is still going on.
        Case{"flyboard_key_in_the_closing_tone_then_rewind",
             &kFlyboard,
             {{1'000'000, "Enter"},
              {2'000'000, "Alt+Q"},
              {2'100'000, "Up"},
              {2'150'000, "rewind:300"}},
             3'000'000,
             "",
             3},
        Case{"flyboard_key_in_a_wait_then_paused_step_back",
             &kFlyboard,
             {{1'000'000, "pause"}, {1'100'000, "Up"}, {1'200'000, "back"}, {1'300'000, "pause"}},
             2'000'000,
             "",
             1},
        Case{"flyboard_key_in_a_wait_then_home",
             &kFlyboard,
             {{1'000'000, "Up"}, {1'000'000, "home"}},
             1'500'000,
             "",
             1},
        Case{"flyboard_key_in_the_closing_tone_then_seek_after_it",
             &kFlyboard,
             {{1'000'000, "Enter"},
              {2'000'000, "Alt+Q"},
              {2'050'000, "Up"},
              {2'150'000, "look"},
              {2'200'000, "seek:2100"},
              {2'300'000, "pause"}},
             3'000'000,
             "",
             3},
        Case{"wayplot5_key_in_a_pass_then_rewind",
             &kWayplot5,
             {{1'000'000, "F1"}, {1'000'000, "rewind:200"}},
             2'000'000,
             "",
             1},
        Case{"wayplot5_key_in_a_pass_then_paused_step_back",
             &kWayplot5,
             {{900'000, "pause"}, {1'000'000, "F1"}, {1'100'000, "back"}, {1'200'000, "pause"}},
             2'000'000,
             "",
             1},
        Case{"wayplot5_key_in_a_pass_then_home",
             &kWayplot5,
             {{1'000'000, "F1"}, {1'000'000, "home"}},
             1'500'000,
             "",
             1},
        Case{"wayplot5_key_in_a_pass_then_seek",
             &kWayplot5,
             {{1'000'000, "F1"}, {1'000'000, "seek:500"}, {1'100'000, "pause"}},
             2'000'000,
             "",
             1},
        Case{"glidevue_key_in_the_blink_then_rewind_to_after_it",
             &kGlidevue,
             {{10'500'000, "a"}, {10'850'000, "look"}, {10'900'000, "rewind:50"}},
             11'500'000,
             "",
             1},
        Case{"glidevue_key_in_the_blink_then_paused_step_back_to_after_it",
             &kGlidevue,
             {{10'500'000, "a"},
              {10'850'000, "look"},
              {10'900'000, "pause"},
              {11'000'000, "back"},
              {11'100'000, "pause"}},
             11'500'000,
             "",
             1},
        Case{"glidevue_key_in_a_wait_then_home",
             &kGlidevue,
             {{4'000'000, "a"}, {4'000'000, "home"}},
             5'000'000,
             "",
             1},
        Case{"glidevue_key_in_the_blink_then_seek_to_after_it",
             &kGlidevue,
             {{10'500'000, "a"},
              {10'850'000, "look"},
              {10'900'000, "seek:10700"},
              {11'000'000, "pause"}},
             11'500'000,
             "",
             1}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The first step back after a pause shows the frame before the picture shown, wherever in a
// frame's wait the pause came: a picture other than the one shown while paused.
TEST(ProgramTimeline, TheFirstStepBackAfterAPauseShowsAnotherPicture) {
  for (int64_t pause_us = 1'000'000; pause_us < 1'034'000; pause_us += 2'100) {
    SCOPED_TRACE(pause_us);
    TimelineRun t(kFlyboard, kFlyboard,
                  person({{500'000, "Left"},
                          {static_cast<int64_t>(pause_us), "pause"},
                          {1'200'000, "back"},
                          {1'300'000, "pause"}}),
                  {.max_time_us = 1'400'000});
    t.run();
    const auto& presents = t.front().presents;
    std::size_t before = 0;  // pictures shown before the step back
    while (before < presents.size() && presents[before].real_us < 1'200'000) ++before;
    ASSERT_GT(before, 0u);
    ASSERT_LT(before, presents.size());
    EXPECT_LT(presents[before].real_us, 1'300'000);
    EXPECT_NE(t.front().pictures[before], t.front().pictures[before - 1]);
  }
}

// No program keeps anything outside its services and itself: two fresh runs in one process,
// one after the other, are the same run.
TEST(ProgramTimeline, TwoFreshRunsInOneProcessAreTheSame) {
  for (const ProgramBody* program : {&kFlyboard, &kWayplot5, &kGlidevue}) {
    std::vector<Display::PageBits> ends;
    for (int run = 0; run < 2; ++run) {
      Script script = parse_script("wait 700\nkey F1\nwait 300\ntype 33\nkey Enter Left Up\n");
      Display::PageBits picture{};
      ScriptCommand wait = ScriptCommand::wait_ms(3000);
      script.commands.push_back(wait);
      script.commands.push_back(ScriptCommand::call(
          [&](Services& s) { picture = s.display().bits(s.display().visible_page()); }));
      HeadlessPlatform headless(std::move(script), 5.0);
      Services services(headless);
      std::ostringstream quiet;
      run_body(services, *program, quiet);
      ends.push_back(picture);
    }
    EXPECT_EQ(ends[0], ends[1]);
  }
}

}  // namespace
}  // namespace scr
