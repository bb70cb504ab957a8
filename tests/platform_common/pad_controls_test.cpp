// The game controller's translation on a driven clock: each button, the stick's dead zone, the
// triggers, the repeat of a held arrow and the hold that a key ending the program needs.
#include "platform/common/pad_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "script/script.h"

namespace scr {
namespace {

// Feeds hand-written pad snapshots to a PadTranslator at chosen times and compares the events it
// returns, as text, with what each step expects. play passes a list of Steps to update in order,
// and said turns each PadEvent into a word so that a mismatch reads plainly. Time exists only as
// the number passed in, so nothing waits. The translator remembers what is held and when a repeat
// is due, so steps depend on those before them, even across several play calls on one pad.
constexpr std::array kTestPad{
    PadKey{PadGroup::Arrows, "Up Down Left Right"},
    PadKey{PadGroup::A, "Enter"},
    PadKey{PadGroup::Shoulders, "PgUp PgDn"},
    PadKey{PadGroup::B, "Backspace"},
};
// With true in the third place Alt+Q waits for a hold; the rows of kTestPad leave it out and send
// at once.
constexpr std::array kEndingPad{
    PadKey{PadGroup::B, "Alt+Q", true},
};

std::string said(const PadEvent& event) {
  // A key without a name reads as "?", so the comparison fails visibly instead of reading an empty
  // optional.
  if (const Key* key = std::get_if<Key>(&event)) return key_name(*key).value_or("?");
  if (const Control* control = std::get_if<Control>(&event)) {
    switch (*control) {
      case Control::TogglePause:
        return "pause";
      case Control::RewindStart:
        return "rewind";
      case Control::RewindStop:
        return "rewind-stop";
      case Control::FastForwardStart:
        return "forward";
      case Control::FastForwardStop:
        return "forward-stop";
      default:
        return "control " + std::to_string(static_cast<int>(*control));
    }
  }
  // Whatever is neither a Key nor a Control lands here, so a further kind of PadEvent would also
  // read as "help".
  return "help";
}

// Order is kept, so a step with two events also checks which comes first.
std::vector<std::string> said(const std::vector<PadEvent>& events) {
  std::vector<std::string> out;
  for (const PadEvent& event : events) out.push_back(said(event));
  return out;
}

PadState pressing(std::initializer_list<PadButton> buttons) {
  PadState state;
  for (const PadButton button : buttons) state.set(button, true);
  return state;
}

// Positive y is down: stick(0, 0.9) is expected to give "Down".
PadState stick(double x, double y) {
  PadState state;
  state.stick_x = x;
  state.stick_y = y;
  return state;
}

PadState triggers(double left, double right) {
  PadState state;
  state.left_trigger = left;
  state.right_trigger = right;
  return state;
}

// Milliseconds to the translator's microseconds; taking a double lets a step fall between whole
// milliseconds, as 533.4 does.
constexpr int64_t ms(double m) {
  return static_cast<int64_t>(m * 1000);
}

struct Step {
  double at_ms;
  PadState state;
  std::vector<std::string> gives;
};

// Calls update exactly once a step. A mismatch does not stop the run, so later steps still reach
// the pad.
void play(PadTranslator& pad, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    EXPECT_EQ(said(pad.update(step.state, ms(step.at_ms))), step.gives)
        << "at " << step.at_ms << " ms";
  }
}

struct ButtonCase {
  PadButton button;
  std::vector<std::string> pressed;
  std::vector<std::string> released;
};

TEST(PadControls, EachButtonGivesItsKeyOrControlOnce) {
  const std::vector<ButtonCase> cases{
      {PadButton::Up, {"Up"}, {}},
      {PadButton::Down, {"Down"}, {}},
      {PadButton::Left, {"Left"}, {}},
      {PadButton::Right, {"Right"}, {}},
      {PadButton::A, {"Enter"}, {}},
      {PadButton::B, {"Backspace"}, {}},
      {PadButton::LeftShoulder, {"PgUp"}, {}},
      {PadButton::RightShoulder, {"PgDn"}, {}},
      {PadButton::Start, {"pause"}, {}},
      {PadButton::Back, {"help"}, {}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    // A new translator for each case, because the times start again at 0 and no held button may
    // carry over.
    PadTranslator pad(kTestPad);
    // Held for less than the repeat's delay: one press, nothing more.
    play(pad, {{0, {}, {}},
               {10, pressing({c.button}), c.pressed},
               {200, pressing({c.button}), {}},
               {300, {}, c.released},
               {400, {}, {}}});
  }
}

TEST(PadControls, TriggersHoldRewindAndFastForwardUntilLetGo) {
  PadTranslator pad(kTestPad);
  // Start and stop have different marks: 0.6 starts rewind, 0.4 keeps it and 0.3 ends it. A
  // trigger reading that is not a number starts nothing.
  play(pad, {{0, triggers(0.2, 0), {}},
             {10, triggers(0.6, 0), {"rewind"}},
             {20, triggers(0.4, 0), {}},  // still past the let-go mark
             {30, triggers(0.3, 0), {"rewind-stop"}},
             {40, triggers(0, 1), {"forward"}},
             {5000, triggers(0, 1), {}},  // no repeat: held is held
             {5010, triggers(0, 0), {"forward-stop"}},
             {5020, triggers(std::nan(""), 0), {}}});
}

TEST(PadControls, TheStickCountsOnlyPastItsDeadZoneAndLetsGoLower) {
  PadTranslator pad(kTestPad);
  // The dip to 0.4 keeps Right held, so 0.6 at 30 ms is no new press; 0.2 lets go silently, so
  // 0.55 presses again. NaN and infinity press no arrow. Every stretch of holding stays shorter
  // than the repeat's delay, so no repeat mixes in.
  play(pad, {{0, stick(0.3, -0.3), {}},
             {10, stick(0.6, 0), {"Right"}},
             {20, stick(0.4, 0), {}},  // resting near the edge does not chatter
             {30, stick(0.6, 0), {}},
             {40, stick(0.2, 0), {}},
             {50, stick(0.55, 0), {"Right"}},
             {60, stick(-0.7, 0), {"Left"}},
             {70, stick(0, 0.9), {"Down"}},
             {80, stick(-0.6, -0.6), {"Up", "Left"}},  // a diagonal is both
             {90, stick(std::numeric_limits<double>::quiet_NaN(), -1), {}},
             {100, stick(std::numeric_limits<double>::infinity(), 0), {}},
             {110, stick(0, 0), {}},
             {120, stick(-1, 0), {"Left"}}});
}

TEST(PadControls, TheDPadAndTheStickAreOneArrow) {
  PadTranslator pad(kTestPad);
  PadState both = stick(0, -1);
  both.set(PadButton::Up, true);
  // Up passes from the D-pad to the stick without a second press, since one source or the other
  // holds it throughout. Only after both let go at 30 ms does the stick press it anew.
  play(pad, {{0, pressing({PadButton::Up}), {"Up"}},
             {10, both, {}},
             {20, stick(0, -1), {}},
             {30, {}, {}},
             {40, stick(0, -1), {"Up"}}});
}

TEST(PadControls, AHeldArrowRepeatsAfterADelayAtTheKeyboardsRate) {
  PadTranslator pad(kTestPad);
  const PadState down = pressing({PadButton::Down});
  EXPECT_EQ(pad.next_due_us(), kNoPadDue);
  play(pad, {{0, down, {"Down"}}});
  EXPECT_EQ(pad.next_due_us(), kPadRepeatDelayUs);
  play(pad, {{499, down, {}}, {500, down, {"Down"}}, {510, down, {}}});
  // Counted from the repeat at 500 ms; the look at 510 ms does not move it.
  EXPECT_EQ(pad.next_due_us(), kPadRepeatDelayUs + kPadRepeatIntervalUs);
  play(pad, {{533.4, down, {"Down"}},
             // A look that comes late gives one repeat, not the ones it missed.
             {800, down, {"Down"}},
             {801, down, {}},
             {834, down, {"Down"}},
             {840, {}, {}}});
  EXPECT_EQ(pad.next_due_us(), kNoPadDue);
  play(pad, {{2000, {}, {}}});
}

TEST(PadControls, OnlyTheLastArrowPressedRepeats) {
  PadTranslator pad(kTestPad);
  const PadState up = pressing({PadButton::Up});
  const PadState up_right = pressing({PadButton::Up, PadButton::Right});
  // Right takes the repeat over at 100 ms, so Up's would-be repeat at 500 ms does not come and
  // Right's first falls at 100 + 500 = 600 ms.
  play(pad, {{0, up, {"Up"}},
             {100, up_right, {"Right"}},
             {500, up_right, {}},
             {600, up_right, {"Right"}},
             {700, up, {}},  // Right let go: Up stays held without repeating again
             {1500, up, {}}});
  EXPECT_EQ(pad.next_due_us(), kNoPadDue);
}

TEST(PadControls, AShoulderHeldRepeatsAndAButtonDoesNot) {
  PadTranslator pad(kTestPad);
  const PadState a_and_rb = pressing({PadButton::A, PadButton::RightShoulder});
  play(pad, {{0, a_and_rb, {"Enter", "PgDn"}}, {500, a_and_rb, {"PgDn"}}});
}

TEST(PadControls, AKeyThatEndsTheProgramIsSentOnlyAfterHalfASecondHeld) {
  PadTranslator pad(kEndingPad);
  const PadState b = pressing({PadButton::B});
  // The first 300 ms of holding are lost on letting go; the press at 1000 ms starts the count from
  // nothing.
  play(pad, {{0, b, {}}, {300, {}, {}}, {1000, b, {}}});
  EXPECT_EQ(pad.next_due_us(), ms(1000) + kPadHoldToEndUs);
  // Sent once at 1000 + 500 ms, then not again however long B stays down; only letting go readies
  // it for another hold.
  play(pad, {{1499, b, {}}, {1500, b, {"Alt+Q"}}, {1600, b, {}}, {4000, b, {}}});
  EXPECT_EQ(pad.next_due_us(), kNoPadDue);
  play(pad, {{4100, {}, {}}, {4200, b, {}}, {4800, b, {"Alt+Q"}}});
}

TEST(PadControls, RowsAScriptCannotNameAreLeftOut) {
  constexpr std::array kBadRows{
      PadKey{PadGroup::A, "Nonsense"},
      PadKey{PadGroup::Shoulders, "PgUp"},  // one key for two buttons
      PadKey{PadGroup::B, "Esc"},
  };
  PadTranslator pad(kBadRows);
  // A bad row is dropped whole, so the left shoulder gives nothing although PgUp itself is a valid
  // key. The good row after the bad ones still works.
  play(pad, {{0, pressing({PadButton::A, PadButton::LeftShoulder, PadButton::B}), {"Esc"}}});
}

TEST(PadControls, HelpListsTheProgramsButtonsThenTheFrontEnds) {
  const std::vector<PadHelpRow> rows = pad_help_rows(kEndingPad);
  // One row comes from kEndingPad and three from the front end. ASSERT stops here, before the
  // indexing below could run past the end.
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0].what, "held B (1/2 s)");
  EXPECT_EQ(rows[0].does, "as Alt+Q");
  EXPECT_EQ(rows[1].what, "Start");
  const std::vector<PadHelpRow> arrows = pad_help_rows(std::span(kTestPad).first(1));
  EXPECT_EQ(arrows[0].does, "as Up / Down / Left / Right, repeating while held");
}

}  // namespace
}  // namespace scr
