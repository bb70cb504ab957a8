// What a game controller's presses mean, with a driven clock for the arrows' repeat.
#include "platform/common/pad_meaning.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/keyboard.h"

namespace scr {
namespace {

// Presses and releases inputs on a PadMeaning at given microsecond times and checks the keys and
// controls that come out. Calls add to the PadOutcome they are handed, so a test that reuses one
// counts everything since its start. deadline_us tells when the next repeat is due, and repeat,
// given the time, adds those that have come due.
Key ext(uint8_t scan) {
  return Key::extended(scan);
}

TEST(PadMeaning, EachInputIsItsKeyOrControl) {
  struct Case {
    PadInput input;
    std::vector<Key> keys;
    std::vector<Control> pressed, released;
  };
  const Case cases[] = {
      {PadInput::Up, {ext(scan::kUp)}, {}, {}},
      {PadInput::Down, {ext(scan::kDown)}, {}, {}},
      {PadInput::Left, {ext(scan::kLeft)}, {}, {}},
      {PadInput::Right, {ext(scan::kRight)}, {}, {}},
      {PadInput::A, {Key::character(ascii::kEnter)}, {}, {}},
      {PadInput::LeftShoulder, {ext(scan::kPageUp)}, {}, {}},
      {PadInput::RightShoulder, {ext(scan::kPageDown)}, {}, {}},
      {PadInput::Start, {}, {Control::TogglePause}, {}},
      {PadInput::LeftTrigger, {}, {Control::RewindStart}, {Control::RewindStop}},
      {PadInput::RightTrigger, {}, {Control::FastForwardStart}, {Control::FastForwardStop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.input));
    PadMeaning meaning;
    // Two outcomes keep the press's events out of the release's checks.
    PadOutcome pressed, released;
    meaning.press(c.input, 0, pressed);
    EXPECT_EQ(pressed.keys, c.keys);
    EXPECT_EQ(pressed.controls, c.pressed);
    meaning.release(c.input, released);
    EXPECT_TRUE(released.keys.empty());
    EXPECT_EQ(released.controls, c.released);
  }
}

TEST(PadMeaning, AnArrowHeldRepeatsAsAKeyDoes) {
  PadMeaning meaning;
  PadOutcome out;
  meaning.press(PadInput::Up, 1'000, out);
  EXPECT_EQ(out.keys.size(), 1u);
  EXPECT_EQ(meaning.deadline_us(), 1'000 + PadMeaning::kRepeatDelayUs);
  meaning.repeat(1'000 + PadMeaning::kRepeatDelayUs - 1, out);
  EXPECT_EQ(out.keys.size(), 1u);
  // The delay, then three intervals: four repeats.
  meaning.repeat(1'000 + PadMeaning::kRepeatDelayUs + 3 * PadMeaning::kRepeatIntervalUs, out);
  // The press plus four repeats makes five. Unlike the translator's update, one late call here
  // adds every repeat that was missed.
  EXPECT_EQ(out.keys, std::vector<Key>(5, ext(scan::kUp)));
  // A shoulder button does not repeat; letting go of the arrow ends its repeat.
  meaning.press(PadInput::RightShoulder, 2'000'000, out);
  meaning.release(PadInput::Up, out);
  EXPECT_EQ(meaning.deadline_us(), std::nullopt);
  meaning.repeat(10'000'000, out);
  // Five Ups and the shoulder's one key; the late repeat call adds nothing once Up is released.
  EXPECT_EQ(out.keys.size(), 6u);
}

TEST(PadMeaning, LettingGoEndsAHeldTrigger) {
  PadMeaning meaning;
  PadOutcome out;
  meaning.press(PadInput::RightTrigger, 0, out);
  meaning.press(PadInput::RightTrigger, 0, out);  // pressed further: still one start
  // Gives let_go a running repeat to end as well as a held trigger.
  meaning.press(PadInput::Left, 0, out);
  // Takes no input name: it sends the stop that the held trigger owes and clears the arrow's
  // deadline, where release would need a call for each.
  meaning.let_go(out);
  EXPECT_EQ(out.controls,
            (std::vector<Control>{Control::FastForwardStart, Control::FastForwardStop}));
  EXPECT_EQ(meaning.deadline_us(), std::nullopt);
}

}  // namespace
}  // namespace scr
