// The end held, on a front end whose clock the test drives: a program that ends itself leaves
// its last picture with the note until a key closes it, and the run can be gone back in from
// there as from a live run.
#include "platform/common/ended_hold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "recording/frame_timing.h"
#include "services/services.h"
#include "tests/support/timeline_run.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;

constexpr int64_t kEndUs = 1'000'000;

// Shows its program time in milliseconds and ends itself once a second has passed (a little
// after: its last wait's end).
void ends_after_a_second(Services& s) {
  s.set_screen(3, std::nullopt, 0, 0);
  while (s.now_us() < kEndUs) {
    s.locate(1, 1);
    s.print_number(static_cast<float>(s.now_us() / 1000), LineEnd::Stay);
    s.read_key();
    s.pause(20);  // 10 ms
  }
  s.end_program();
}

class Held : public testing_support::TimelineRun {
 public:
  Held(const std::function<void(FakeFrontEnd&)>& setup, LoopSettings settings = {},
       bool holds = true)
      : TimelineRun(ends_after_a_second, ends_after_a_second, setup, settings) {
    if (holds) loop().hold_end_with(ended_note("PROBE"));
  }

  // Where the program ends itself, as a run that does not hold its end finds it.
  static int64_t program_end_us() {
    static const int64_t end = Held([](FakeFrontEnd&) {}, {}, false).run();
    return end;
  }

  int notes() {
    return static_cast<int>(
        std::count(front().statuses.begin(), front().statuses.end(), ended_note("PROBE")));
  }
};

TEST(EndedHold, TheNoteNamesTheProgramAndTheWayBack) {
  EXPECT_EQ(ended_note("WAYPLOT5"),
            "WAYPLOT5 has ended \u2014 Ctrl+Left goes back, Ctrl+Home starts again, any other "
            "key closes");
  EXPECT_EQ(ended_text("GLIDEVUE"), "GLIDEVUE has ended");
}

// The held picture stays until a key or a control that is not going back; letting go of a key
// held before is nothing. Without the hold, or ended by the time limit, the run ends at once.
TEST(EndedHold, ItStaysUntilAnotherKeyClosesIt) {
  struct Row {
    const char* name;
    std::function<void(FakeFrontEnd&)> setup;
    bool holds;
    int64_t max_time_us;
    int64_t closed_at_least_us;  // real time
    int64_t closed_before_us;
    int64_t end_us;  // program time; -1: where the program ends itself
  };
  const auto at_2s = [](std::function<void(FakeFrontEnd&, int64_t)> input) {
    return [input](FakeFrontEnd& f) { input(f, 2'000'000); };
  };
  const Row rows[] = {
      {"a key", at_2s([](FakeFrontEnd& f, int64_t t) { f.key_at(t, Key::character('x')); }), true,
       Platform::kForever, 2'000'000, 2'200'000, -1},
      {"quit", at_2s([](FakeFrontEnd& f, int64_t t) { f.control_at(t, Control::Quit); }), true,
       Platform::kForever, 2'000'000, 2'200'000, -1},
      {"pause", at_2s([](FakeFrontEnd& f, int64_t t) { f.control_at(t, Control::TogglePause); }),
       true, Platform::kForever, 2'000'000, 2'200'000, -1},
      {"releases first",
       [](FakeFrontEnd& f) {
         f.control_at(1'500'000, Control::FastForwardStop);
         f.control_at(1'600'000, Control::LetGo);
         f.control_at(1'700'000, Control::RewindStop);
         f.control_at(3'000'000, Control::SpeedUp);
       },
       true, Platform::kForever, 3'000'000, 3'200'000, -1},
      {"not held", at_2s([](FakeFrontEnd& f, int64_t t) { f.key_at(t, Key::character('x')); }),
       false, Platform::kForever, kEndUs, kEndUs + 100'000, -1},
      {"time limit", at_2s([](FakeFrontEnd& f, int64_t t) { f.key_at(t, Key::character('x')); }),
       true, 500'000, 500'000, 600'000, 500'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Held t(row.setup, {.max_time_us = row.max_time_us}, row.holds);
    const int64_t end = row.end_us < 0 ? Held::program_end_us() : row.end_us;
    EXPECT_EQ(t.run(), end);
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.restarts(), 0);
    EXPECT_GE(t.front().now_us(), row.closed_at_least_us);
    EXPECT_LT(t.front().now_us(), row.closed_before_us);
    const bool held = row.holds && row.end_us < 0;
    EXPECT_EQ(t.notes(), held ? 1 : 0);
    if (held) {
      EXPECT_EQ(t.front().statuses.back(), ended_note("PROBE"));
      // The last picture is the one shown, and it is the program's at its end.
      ASSERT_FALSE(t.front().pictures.empty());
      EXPECT_EQ(t.front().pictures.back(), t.headless_picture(end));
    }
  }
}

// Escape where the program reads no keys ends it as it would end itself: held, where the hold is.
TEST(EndedHold, TheFrontEndsEndOfTheProgramIsHeldToo) {
  for (const bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "held" : "not held");
    Held t(
        [](FakeFrontEnd& f) {
          f.control_at(500'000, Control::EndProgram);
          f.key_at(2'000'000, Key::character('x'));
        },
        {}, holds);
    const int64_t end = t.run();
    EXPECT_GE(end, 500'000);
    EXPECT_LT(end, 520'000);
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.notes(), holds ? 1 : 0);
    if (holds) {
      EXPECT_GE(t.front().now_us(), 2'000'000);
    } else {
      EXPECT_LT(t.front().now_us(), 600'000);
    }
    EXPECT_EQ(t.last_picture(), t.headless_picture(end));
  }
}

// From the held end, rewinding and back to the start go on as from a live run; the run ends
// itself again, held again, and a key closes it with the program's end where it came.
TEST(EndedHold, GoingBackFromTheEnd) {
  struct Row {
    const char* name;
    std::function<void(FakeFrontEnd&)> setup;
    int64_t resumed_from_us, resumed_to_us;
  };
  const Row rows[] = {
      {"rewind",
       [](FakeFrontEnd& f) {
         f.control_at(1'500'000, Control::RewindStart);
         f.control_at(1'750'000, Control::RewindStop);
         f.key_at(4'000'000, Key::character('x'));
       },
       400'000, 600'000},
      {"rewind toggled, a key stops it",
       [](FakeFrontEnd& f) {
         f.releases = false;
         f.control_at(1'500'000, Control::RewindToggle);
         f.key_at(1'750'000, Key::character('y'));
         f.key_at(4'000'000, Key::character('x'));
       },
       400'000, 600'000},
      {"to the start",
       [](FakeFrontEnd& f) {
         f.control_at(1'500'000, Control::ToStart);
         f.key_at(4'000'000, Key::character('x'));
       },
       0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Held t(row.setup);
    EXPECT_EQ(t.run(), Held::program_end_us());
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.restarts(), 1);
    EXPECT_EQ(t.notes(), 2);  // held at the first end and at the second
    const auto resumed = t.resumed();
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_GE(resumed[0].at_us, row.resumed_from_us);
    EXPECT_LE(resumed[0].at_us, row.resumed_to_us);
    EXPECT_EQ(resumed[0].picture, t.headless_picture(resumed[0].at_us));
    // Held until the key at 4 s, the second end at the clock's pace after going back.
    EXPECT_GE(t.front().now_us(), 4'000'000);
    EXPECT_EQ(t.last_picture(), t.headless_picture(Held::program_end_us()));
  }
}

// A rewind let go before it showed a picture of the past leaves the end held.
TEST(EndedHold, ARewindThatShowedNothingLeavesTheEndHeld) {
  Held t([](FakeFrontEnd& f) {
    f.control_at(1'500'000, Control::RewindStart);
    f.at(1'500'000, [](InputSink& in) { in.control(Control::RewindStop); });
    f.key_at(2'000'000, Key::character('x'));
  });
  EXPECT_EQ(t.run(), Held::program_end_us());
  EXPECT_EQ(t.restarts(), 0);
  EXPECT_GE(t.front().now_us(), 2'000'000);
  EXPECT_EQ(t.front().statuses.back(), ended_note("PROBE"));
}

// Paused when the program ends (stepping to its end), Ctrl+Left steps a frame back, paused.
TEST(EndedHold, PausedAtTheEndStepsBack) {
  Held t([](FakeFrontEnd& f) {
    f.control_at(990'000, Control::TogglePause);
    // A frame on at a time, until the program has ended (a step after that would close it).
    for (int i = 0; i < 5; ++i) {
      f.at(1'100'000 + i * 10'000, [&f](InputSink& in) {
        if (f.statuses.back() != ended_note("PROBE")) in.control(Control::FastForwardStart);
      });
    }
    f.control_at(1'500'000, Control::RewindStart);
    f.control_at(2'000'000, Control::Quit);
  });
  const int64_t end = t.run();
  EXPECT_EQ(t.restarts(), 1);
  EXPECT_EQ(t.notes(), 1);
  // Paused at a frame boundary before the end, one or two frames back (where the picture
  // before the one shown was), where Ctrl+Q ends the run.
  const int64_t last_frame = frame_timing::first_index_at_or_after(Held::program_end_us()) - 1;
  EXPECT_TRUE(end == frame_timing::boundary_us(last_frame) ||
              end == frame_timing::boundary_us(last_frame - 1))
      << end;
  EXPECT_EQ(t.front().statuses.back(), "paused");
}

// Run up to a moment beyond the program's end (--start-at), the end is seen and held.
TEST(EndedHold, StartedBeyondTheEndTheEndIsSeen) {
  Held t([](FakeFrontEnd& f) { f.key_at(500'000, Key::character('x')); },
         {.start_at_us = 5'000'000});
  EXPECT_EQ(t.run(), Held::program_end_us());
  EXPECT_EQ(t.notes(), 1);
  ASSERT_FALSE(t.front().pictures.empty());
  EXPECT_EQ(t.front().pictures.back(), t.headless_picture(Held::program_end_us()));
  EXPECT_GE(t.front().now_us(), 500'000);
}

}  // namespace
}  // namespace scr
