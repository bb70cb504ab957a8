// Hurrying on a front end whose clock the test drives: catching up to a moment and the replays
// that make a rewind's pictures look at the input as they go, so that the person (or a signal)
// is heard while the run hurries, not once it is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/services.h"
#include "tests/support/timeline_run.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;
using testing_support::TimelineRun;

constexpr int64_t kSecond = 1'000'000;

// A clock face in the 80 x 25 grid, noting how far in program time it got and the keys it read.
struct Reach {
  int64_t furthest_us = 0;
  std::vector<std::pair<char, int64_t>> keys;
  std::function<void()> past_a_second;  // once, as it gets past program time 1 s
};
ProgramBody clock_face(Reach* reach) {
  return [reach](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    for (;;) {
      s.locate(1, 1);
      s.print_number(static_cast<float>(s.now_us() / 1000), LineEnd::Stay);
      if (const std::string key = s.read_key(); !key.empty()) {
        reach->keys.emplace_back(key[0], s.now_us());
      }
      s.pause(20);  // 10 ms
      if (s.now_us() > kSecond && reach->past_a_second) std::exchange(reach->past_a_second, {})();
      reach->furthest_us = std::max(reach->furthest_us, s.now_us());
    }
  };
}

struct Case {
  const char* name;
  std::function<void(FakeFrontEnd&)> person;
  LoopSettings settings;
  std::optional<Control> in_replay;  // at the first look once a replay is a second in
  // What must hold of the run's end, its front end, what the run and its replays reached.
  std::function<void(int64_t end, TimelineRun& t, const Reach& run, const Reach& replays)> check;
};

// The run went back once, to about `moment_us` (the frame shown when the rewind ended).
void expect_gone_back_to(TimelineRun& t, int64_t moment_us) {
  ASSERT_EQ(t.restarts(), 1);
  const auto resumed = t.resumed();
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_NEAR(static_cast<double>(resumed[0].at_us), static_cast<double>(moment_us), 150'000);
  EXPECT_EQ(resumed[0].picture, t.headless_picture(resumed[0].at_us));
}

// A stop of the process (SIGSTOP, of which a window hears nothing; a terminal's Ctrl+Z, which it
// `tells`) is not time spent rewinding: half a second held either side of five seconds stopped
// goes back as half a second held does.
Case stop_while_rewinding(const char* name, bool tells) {
  return {name,
          [tells](FakeFrontEnd& f) {
            f.control_at(100 * kSecond, Control::RewindStart);
            f.stopped_at(100'300'000, 5 * kSecond, tells);
            f.control_at(105'500'000, Control::RewindStop);
          },
          {.max_time_us = 110 * kSecond},
          std::nullopt,
          [](int64_t, TimelineRun& t, const Reach&, const Reach&) {
            expect_gone_back_to(t, 99 * kSecond);
          }};
}

class Hurrying : public ::testing::TestWithParam<Case> {};

TEST_P(Hurrying, TheInputIsTakenAsTheRunHurries) {
  const Case& c = GetParam();
  Reach run;
  Reach replays;
  TimelineRun t(clock_face(&run), clock_face(&replays), c.person, c.settings);
  if (c.in_replay) {
    replays.past_a_second = [&t, &c] {
      t.front().at_next_look([&c](InputSink& in) { in.control(*c.in_replay); });
    };
  }
  const int64_t end = t.run();
  EXPECT_EQ(t.status(), 0) << t.errors();
  c.check(end, t, run, replays);
}

const Case kCases[] = {
    {"QuitWhileCatchingUpEndsTheRunThere",
     [](FakeFrontEnd& f) {
       f.cost_us = 10'000;  // each look takes its time, so that real time passes while hurrying
       f.control_at(20'000, Control::Quit);
     },
     {.max_time_us = 1001 * kSecond, .start_at_us = 1000 * kSecond},
     std::nullopt,
     [](int64_t end, TimelineRun& t, const Reach&, const Reach&) {
       EXPECT_LT(end, 100 * kSecond);  // taken within a look of the Quit, far from the moment
       EXPECT_LT(t.front().now_us(), 100'000);
     }},
    {"CatchingUpSaysHowFarItHasGot",
     [](FakeFrontEnd& f) { f.cost_us = 10'000; },
     {.max_time_us = 1001 * kSecond, .start_at_us = 1000 * kSecond},
     std::nullopt,
     [](int64_t end, TimelineRun& t, const Reach&, const Reach&) {
       EXPECT_EQ(end, 1001 * kSecond);
       const auto& said = t.front().statuses;
       const auto progress = std::count_if(said.begin(), said.end(), [](const std::string& s) {
         return s.rfind("catching up ", 0) == 0 && s.ends_with(" / 16:40");
       });
       EXPECT_GE(progress, 2);
       ASSERT_FALSE(said.empty());
       EXPECT_EQ(said.back(), "");  // live again at the moment
     }},
    {"AKeyTypedWhileCatchingUpReachesTheProgramThere",
     [](FakeFrontEnd& f) {
       f.cost_us = 10'000;
       f.key_at(10'000, Key::character('x'));
     },
     {.max_time_us = 1001 * kSecond, .start_at_us = 1000 * kSecond},
     std::nullopt,
     [](int64_t, TimelineRun& t, const Reach& run, const Reach&) {
       ASSERT_EQ(run.keys.size(), 1u);
       EXPECT_EQ(run.keys[0].first, 'x');
       EXPECT_GE(run.keys[0].second, 1000 * kSecond);
       EXPECT_EQ(t.history().entries().size(), 1u);  // kept as the person's own
     }},
    {"QuitDuringARewindsFirstReplayEndsTheRun",
     [](FakeFrontEnd& f) { f.control_at(100 * kSecond, Control::RewindStart); },
     {.max_time_us = 200 * kSecond},
     Control::Quit,
     [](int64_t end, TimelineRun& t, const Reach&, const Reach& replays) {
       EXPECT_GE(end, 99 * kSecond);  // where the run stood when the rewind began
       EXPECT_LT(end, 101 * kSecond);
       EXPECT_LT(replays.furthest_us, 10 * kSecond);  // given up, not played out
       EXPECT_EQ(t.restarts(), 0);
     }},
    {"ARewindLetGoDuringItsFirstReplayGoesOnLive",
     [](FakeFrontEnd& f) { f.control_at(100 * kSecond, Control::RewindStart); },
     {.max_time_us = 101 * kSecond},
     Control::RewindStop,
     [](int64_t end, TimelineRun& t, const Reach& run, const Reach& replays) {
       EXPECT_EQ(end, 101 * kSecond);
       EXPECT_GE(run.furthest_us, 100 * kSecond);
       EXPECT_LT(replays.furthest_us, 10 * kSecond);
       EXPECT_EQ(t.restarts(), 0);
       EXPECT_EQ(t.last_picture(), t.headless_picture(end));
     }},
    {"ARewindGoesBackFasterTheLongerItIsHeld",
     [](FakeFrontEnd& f) {
       f.control_at(100 * kSecond, Control::RewindStart);
       f.control_at(101'500'000, Control::RewindStop);
     },
     {.max_time_us = 110 * kSecond},
     std::nullopt,
     [](int64_t, TimelineRun& t, const Reach&, const Reach&) {
       // Twice the speed, then four times, then eight, each for half a second: 7 s back.
       expect_gone_back_to(t, 93 * kSecond);
     }},
    {"WithoutReleasesEachFurtherRewindPressGoesBackTwiceAsFast",
     [](FakeFrontEnd& f) {
       f.releases = false;
       f.control_at(100 * kSecond, Control::RewindToggle);
       f.control_at(100'500'000, Control::RewindToggle);
       f.key_at(101 * kSecond, Key::character('x'));
     },
     {.max_time_us = 110 * kSecond},
     std::nullopt,
     [](int64_t, TimelineRun& t, const Reach&, const Reach&) {
       expect_gone_back_to(t, 97 * kSecond);  // half a second at 2 x, half a second at 4 x
     }},
    // F12 while rewinding saves the picture of the past that is shown, not the program's.
    {"AScreenshotWhileRewindingIsOfThePictureShown",
     [](FakeFrontEnd& f) {
       f.control_at(10 * kSecond, Control::RewindStart);
       f.screenshot_at(10'300'000);
       f.control_at(10'500'000, Control::RewindStop);
     },
     {.max_time_us = 11 * kSecond},
     std::nullopt,
     [](int64_t, TimelineRun& t, const Reach&, const Reach&) {
       const auto& shots = t.front().screenshots;
       ASSERT_EQ(shots.size(), 1u);
       ASSERT_GE(shots[0].pictures, 1u);
       EXPECT_EQ(shots[0].picture, t.front().pictures[shots[0].pictures - 1]);
       EXPECT_NE(shots[0].picture, t.headless_picture(10 * kSecond));
     }},
    stop_while_rewinding("AStopOfTheProcessWhileRewindingIsNotRewindingTime", false),
    stop_while_rewinding("ASuspendOfTheProcessWhileRewindingIsNotRewindingTime", true),
};

INSTANTIATE_TEST_SUITE_P(Cases, Hurrying, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace scr
