// A demo on a front end whose clock the test drives: its keys play from the start and again at
// their end, or where the program ends itself; the person's first key takes over; a while without
// the person and the demo starts again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/demo_run.h"
#include "platform/common/ended_hold.h"
#include "services/services.h"
#include "tests/support/timeline_run.h"

namespace scr {
namespace {

using testing_support::FakeFrontEnd;

// The keys each start of the program read, and the program time each came at.
using KeysRead = std::vector<std::vector<std::pair<char, int64_t>>>;

// Reads a key every 10 ms and shows the time; with `ends_on`, returns on that key (the program
// ends itself).
ProgramBody reader(KeysRead* read, std::optional<char> ends_on = std::nullopt) {
  return [read, ends_on](Services& s) {
    if (read != nullptr) read->emplace_back();
    s.set_screen(3, std::nullopt, 0, 0);
    for (;;) {
      s.locate(1, 1);
      s.print_number(static_cast<float>(s.now_us() / 1000), LineEnd::Stay);
      if (const std::string key = s.read_key(); !key.empty()) {
        if (read != nullptr) read->back().emplace_back(key[0], s.now_us());
        if (ends_on && key[0] == *ends_on) return;
      }
      s.pause(20);  // 10 ms
    }
  };
}

DemoKeys demo_of(const std::string& text) {
  return demo_keys(parse_script(text), false);
}

constexpr char kDemo[] = "wait 500\ntype a\nwait 500\ntype b\nwait 500\n";  // 1.5 s long

class DemoRun : public testing_support::TimelineRun {
 public:
  DemoRun(ProgramBody body, const std::function<void(FakeFrontEnd&)>& setup, DemoKeys demo,
          int64_t idle_us)
      : TimelineRun(std::move(body), reader(nullptr), setup, {}) {
    // As in a window: a program's own end would be held, but for the demo.
    loop().hold_end_with(ended_note("PROBE"));
    loop().play_demo(std::move(demo), idle_us);
  }
};

bool said(const FakeFrontEnd& front, const std::string& status) {
  return std::find(front.statuses.begin(), front.statuses.end(), status) != front.statuses.end();
}

// Where the demo started again: the real times at which the run was told it stood at its start
// again, after having been further.
std::vector<int64_t> starts_again(const FakeFrontEnd& front) {
  std::vector<int64_t> out;
  int64_t last = 0;
  for (const FakeFrontEnd::Moment& m : front.moments) {
    if (m.at_us < last && m.at_us < 20'000) out.push_back(m.real_us);
    last = m.at_us;
  }
  return out;
}

// Each key of a start read at its program time, within a read's 10 ms.
void expect_keys(const std::vector<std::pair<char, int64_t>>& read,
                 const std::vector<std::pair<char, int64_t>>& expected) {
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].first, expected[i].first) << i;
    EXPECT_GE(read[i].second, expected[i].second) << i;
    EXPECT_LE(read[i].second, expected[i].second + 10'000) << i;
  }
}

TEST(Demo, TheKeysFileIsItsKeysAndWhereItEnds) {
  const DemoKeys demo = demo_of(kDemo);
  ASSERT_EQ(demo.keys.size(), 2u);
  EXPECT_EQ(demo.keys[0].at_us, 500'000);
  EXPECT_EQ(demo.keys[1].at_us, 1'000'000);
  EXPECT_EQ(demo.length_us, 1'500'000);
  // "quit" (the recorded run was ended there) ends it, and so does Escape where it ends the
  // program; keys before Escape in the same line still play.
  EXPECT_EQ(demo_of("wait 300\nkey Enter\nwait 200\nquit\nwait 900\ntype x\n").length_us, 500'000);
  const DemoKeys escaped =
      demo_keys(parse_script("wait 200\ntype ab\nkey Escape\nwait 5000\n"), true);
  EXPECT_EQ(escaped.length_us, 200'000);
  ASSERT_EQ(escaped.keys.size(), 1u);
  EXPECT_EQ(escaped.keys[0].keys.size(), 2u);
  EXPECT_EQ(demo_keys(parse_script("key Escape\nwait 100\n"), false).length_us, 100'000);
  // A demo only plays keys, and takes some time to.
  const struct {
    const char* text;
    int line;
    const char* says;
  } refused[] = {
      {"wait 100\ntype a\nsnap shot.png\n", 3, "a demo plays only"},
      {"wait 100\ntext screen.txt\n", 2, "a demo plays only"},
      {"", 1, "a demo needs a \"wait\""},
      {"type abc\nkey Enter\n", 2, "a demo needs a \"wait\""},
      {"type a\nquit\nwait 100\n", 2, "a demo needs a \"wait\""},
  };
  for (const auto& c : refused) {
    try {
      demo_of(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// With no one there the demo plays from the start, again at its end, the same keys at the same
// program times each time, and says that a key takes over.
TEST(Demo, PlaysFromTheStartAndAgainAtItsEnd) {
  KeysRead read;
  DemoRun t(
      reader(&read), [](FakeFrontEnd& f) { f.control_at(3'800'000, Control::Quit); },
      demo_of(kDemo), 60'000'000);
  t.run();
  ASSERT_EQ(read.size(), 3u);
  const std::vector<std::pair<char, int64_t>> both = {{'a', 500'000}, {'b', 1'000'000}};
  expect_keys(read[0], both);
  expect_keys(read[1], both);
  expect_keys(read[2], {{'a', 500'000}});
  const std::vector<int64_t> again = starts_again(t.front());
  ASSERT_EQ(again.size(), 2u);
  EXPECT_NEAR(static_cast<double>(again[0]), 1'500'000, 20'000);
  EXPECT_NEAR(static_cast<double>(again[1]), 3'000'000, 40'000);
  EXPECT_TRUE(said(t.front(), "demo \u2014 any key takes over"));
}

// The person's first key takes over as after going back: the demo's keys ahead are dropped, the
// key reaches the program, the run goes on past the demo's end; `idle` after the person's last
// key the demo starts again, the run since then the only one kept.
TEST(Demo, AKeyTakesOverAndTheDemoComesBackAfterTheIdleTime) {
  KeysRead read;
  const KeyHistory* history = nullptr;
  std::vector<StampedKeys> kept_while_taken_over;
  DemoRun t(
      reader(&read),
      [&](FakeFrontEnd& f) {
        f.key_at(700'000, Key::character('c'));
        f.key_at(1'900'000, Key::character('d'));
        f.at(3'500'000, [&](InputSink&) { kept_while_taken_over = history->entries(); });
        f.control_at(5'200'000, Control::Quit);
      },
      demo_of(kDemo), 2'000'000);
  history = &t.history();
  t.run();
  ASSERT_EQ(read.size(), 2u);
  expect_keys(read[0], {{'a', 500'000}, {'c', 700'000}, {'d', 1'900'000}});
  expect_keys(read[1], {{'a', 500'000}, {'b', 1'000'000}});
  // It went on for two seconds after the person's last key, then started again.
  const std::vector<int64_t> again = starts_again(t.front());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(static_cast<double>(again[0]), 3'900'000, 20'000);
  // Taken over, the history held the demo's keys up to the take-over and the person's after it.
  ASSERT_EQ(kept_while_taken_over.size(), 3u);
  EXPECT_EQ(kept_while_taken_over[0].keys, std::vector<Key>{Key::character('a')});
  EXPECT_EQ(kept_while_taken_over[1].keys, std::vector<Key>{Key::character('c')});
  EXPECT_EQ(kept_while_taken_over[2].keys, std::vector<Key>{Key::character('d')});
  // Started again, it holds the demo's again.
  const std::vector<StampedKeys> at_the_end = t.history().entries();
  ASSERT_EQ(at_the_end.size(), 2u);
  EXPECT_EQ(at_the_end[1].keys, std::vector<Key>{Key::character('b')});
  // The status says so while the demo plays, not while the person has it.
  const auto& statuses = t.front().statuses;
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], "demo \u2014 any key takes over");
  EXPECT_EQ(statuses[1], "");
  EXPECT_EQ(statuses[2], "demo \u2014 any key takes over");
}

// A control is the person too, though it does not take over: paused and left, the demo starts
// again after the idle time, live at the speed it started with.
TEST(Demo, PausedAndLeftTheDemoStartsAgain) {
  KeysRead read;
  DemoRun t(
      reader(&read),
      [](FakeFrontEnd& f) {
        f.control_at(200'000, Control::SpeedUp);
        f.control_at(300'000, Control::TogglePause);
        f.control_at(3'600'000, Control::Quit);
      },
      demo_of(kDemo), 2'000'000);
  t.run();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].empty());  // paused at 0.4 s of program time, before the first key
  expect_keys(read[1], {{'a', 500'000}, {'b', 1'000'000}});
  const std::vector<int64_t> again = starts_again(t.front());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(static_cast<double>(again[0]), 2'300'000, 20'000);
  EXPECT_FALSE(t.loop().paused());
  EXPECT_EQ(t.loop().speed(), 1.0);
  EXPECT_TRUE(said(t.front(), "demo, paused, speed x2 \u2014 any key takes over"));
}

// A program that ends itself during the demo (here on the demo's own key), once taken over, or
// ended by the front end as it would end itself, starts the demo again rather than ending the run.
TEST(Demo, AProgramThatEndsItselfStartsTheDemoAgain) {
  enum class End { InTheDemo, TakenOver, ByTheFrontEnd };
  for (const End end : {End::InTheDemo, End::TakenOver, End::ByTheFrontEnd}) {
    SCOPED_TRACE(static_cast<int>(end));
    KeysRead read;
    DemoRun t(
        reader(&read, 'q'),
        [&](FakeFrontEnd& f) {
          if (end == End::TakenOver) f.key_at(200'000, Key::character('q'));
          if (end == End::ByTheFrontEnd) f.control_at(200'000, Control::EndProgram);
          f.control_at(2'500'000, Control::Quit);
        },
        demo_of("wait 500\ntype a\nwait 500\ntype q\nwait 3000\n"), 60'000'000);
    t.run();
    const std::vector<std::pair<char, int64_t>> demo = {{'a', 500'000}, {'q', 1'000'000}};
    if (end == End::InTheDemo) {
      ASSERT_EQ(read.size(), 3u);
      expect_keys(read[0], demo);
    } else {
      // Ended at 0.2 s, then by the demo's own key each second.
      ASSERT_EQ(read.size(), 4u);
      if (end == End::TakenOver) {
        expect_keys(read[0], {{'q', 200'000}});
      } else {
        EXPECT_TRUE(read[0].empty());
      }
      expect_keys(read[2], demo);
    }
    expect_keys(read[1], demo);
    EXPECT_FALSE(said(t.front(), ended_note("PROBE")));
    EXPECT_EQ(t.status(), 0);
  }
}

}  // namespace
}  // namespace scr
