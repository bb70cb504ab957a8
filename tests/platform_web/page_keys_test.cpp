/*
 * Checks how key events in a web page become keys for the program, controls for the run, or
 * nothing, in which case the browser keeps the event. Most cases put single events through
 * translate_browser_key; PageKeyTranslator is used where one event's meaning depends on those
 * before it. The on-screen buttons come in by name instead, through translate_script_key and
 * control_named. Outcomes are often compared whole, so a stray key, control or handled flag fails
 * a case as surely as a missing one.
 */
#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace scr {
namespace {

// A browser event names its key twice: key is what the press types under the current layout, code
// is the physical key whatever the layout.
struct KeyCase {
  std::string_view key;
  std::string_view code;
  bool alt;
  Key expected;
};

class BrowserKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTable, DeliversTheKeyAsTheWindowDoesAndStopsTheBrowsersAction) {
  const KeyCase& c = GetParam();
  // The flag is false for a program that reads keys, which is why the table's Escape row expects
  // the character and not a quit.
  const PageKeyOutcome outcome =
      translate_browser_key({.key = c.key, .code = c.code, .alt = c.alt}, false);
  EXPECT_EQ(outcome.keys, std::vector<Key>{c.expected});
  EXPECT_EQ(outcome.control, std::nullopt);
  EXPECT_TRUE(outcome.handled);
}

// The rows set key against code where the two disagree. Without Alt, key decides: "!" on Digit1
// types '!', and ArrowUp on Numpad8 is the Up key. With Alt, code decides: "œ" on KeyQ is still
// Alt+Q.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTable,
    ::testing::Values(KeyCase{"a", "KeyA", false, Key::character('a')},
                      KeyCase{"A", "KeyA", false, Key::character('A')},
                      KeyCase{"!", "Digit1", false, Key::character('!')},
                      KeyCase{" ", "Space", false, Key::character(' ')},
                      KeyCase{"Enter", "NumpadEnter", false, Key::character(ascii::kEnter)},
                      KeyCase{"Backspace", "Backspace", false, Key::character(ascii::kBackspace)},
                      KeyCase{"Tab", "Tab", false, Key::character(ascii::kTab)},
                      KeyCase{"Escape", "Escape", false, Key::character(ascii::kEscape)},
                      KeyCase{"ArrowUp", "Numpad8", false, Key::extended(scan::kUp)},
                      KeyCase{"ArrowLeft", "ArrowLeft", false, Key::extended(scan::kLeft)},
                      KeyCase{"PageUp", "PageUp", false, Key::extended(scan::kPageUp)},
                      KeyCase{"PageDown", "PageDown", false, Key::extended(scan::kPageDown)},
                      KeyCase{"Home", "Home", false, Key::extended(scan::kHome)},
                      KeyCase{"Delete", "Delete", false, Key::extended(scan::kDelete)},
                      KeyCase{"F1", "F1", false, Key::extended(scan::function_key(1))},
                      KeyCase{"F9", "F9", false, Key::extended(scan::function_key(9))},
                      // Alt chords follow the key under the finger, whatever the layout types.
                      KeyCase{"q", "KeyQ", true, Key::extended(scan::kAltQ)},
                      KeyCase{"œ", "KeyQ", true, Key::extended(scan::kAltQ)}));

TEST(BrowserKeys, LeavesToTheBrowserWhatTheProgramsCannotSee) {
  // Some rows sit close to keys that are taken elsewhere: Ctrl+Q quits, but Ctrl+Shift+Q is left
  // alone. "é" on Digit2 must give nothing, so code is no fallback for a character the programs
  // cannot read; it would type a 2. "Dead" and "Shift" are names of keys, not text to type.
  const BrowserKey cases[] = {
      {.key = "F11", .code = "F11"},
      {.key = "F12", .code = "F12"},
      {.key = "F13", .code = "F13"},
      {.key = "r", .code = "KeyR", .ctrl = true},
      // The browser's own chords stay the browser's: new tab and window, closing, switching.
      {.key = "n", .code = "KeyN", .ctrl = true},
      {.key = "t", .code = "KeyT", .ctrl = true},
      {.key = "w", .code = "KeyW", .ctrl = true},
      {.key = "N", .code = "KeyN", .ctrl = true, .shift = true},
      {.key = "T", .code = "KeyT", .ctrl = true, .shift = true},
      {.key = "W", .code = "KeyW", .ctrl = true, .shift = true},
      {.key = "Q", .code = "KeyQ", .ctrl = true, .shift = true},
      {.key = "Tab", .code = "Tab", .ctrl = true},
      {.key = "PageUp", .code = "PageUp", .ctrl = true},
      {.key = "PageDown", .code = "PageDown", .ctrl = true},
      {.key = "End", .code = "End", .ctrl = true},
      {.key = "c", .code = "KeyC", .meta = true},
      {.key = "1", .code = "Digit1", .alt = true},
      {.key = "é", .code = "Digit2"},
      {.key = "Dead", .code = "BracketLeft"},
      {.key = "Shift", .code = "ShiftLeft"},
  };
  for (const BrowserKey& key : cases) {
    // The default outcome has handled false as well as no keys and no control, and it is handled
    // that keeps an event from the browser.
    EXPECT_EQ(translate_browser_key(key, false), PageKeyOutcome{}) << key.key;
  }
}

TEST(BrowserKeys, AltGrCharactersAreTypedNotChords) {
  // Some systems report AltGr as Ctrl+Alt.
  const PageKeyOutcome outcome =
      translate_browser_key({.key = "@", .code = "KeyQ", .alt = true, .ctrl = true}, false);
  // Alt with KeyQ alone would be the Alt+Q chord; Ctrl held as well marks it as AltGr, so the
  // character in key is typed.
  EXPECT_EQ(outcome.keys, std::vector<Key>{Key::character('@')});
}

TEST(BrowserKeys, AltEnterTogglesFullScreenOncePerPress) {
  // The third member is the full-screen toggle and the fourth is handled. A repeat clears the
  // first of these but keeps the second.
  EXPECT_EQ(translate_browser_key({.key = "Enter", .code = "Enter", .alt = true}, false),
            (PageKeyOutcome{{}, std::nullopt, true, true}));
  // Held down it neither toggles again nor reaches the browser.
  EXPECT_EQ(
      translate_browser_key({.key = "Enter", .code = "Enter", .alt = true, .repeat = true}, false),
      (PageKeyOutcome{{}, std::nullopt, false, true}));
}

// No program reads F10: the page's help takes it, once per press, and the browser's menu bar not.
TEST(BrowserKeys, F10ShowsTheHelpOncePerPress) {
  // The last member asks for the help. The repeat below expects it off with handled still on, so
  // holding F10 shows the help once and never reaches the browser.
  const PageKeyOutcome help{{}, std::nullopt, false, true, false, true};
  EXPECT_EQ(translate_browser_key({.key = "F10", .code = "F10"}, false), help);
  EXPECT_EQ(translate_browser_key({.key = "F10", .code = "F10", .repeat = true}, false),
            (PageKeyOutcome{{}, std::nullopt, false, true}));
  // A script's F10 (the on-screen keys) is still the program's key.
  EXPECT_EQ(translate_script_key("F10", false).keys,
            std::vector<Key>{Key::extended(scan::function_key(10))});
}

TEST(BrowserKeys, EscapeEndsAProgramThatReadsNoKeys) {
  // The same event with the flag false types the Escape character, as the key table expects; here
  // it becomes Quit and no key is delivered.
  EXPECT_EQ(translate_browser_key({.key = "Escape", .code = "Escape"}, true),
            (PageKeyOutcome{{}, Control::Quit, false, true}));
}

// Pause and the Ctrl chords Chromium lets a page have ask something of the run, once per press;
// letting go of Right or Ctrl ends a fast-forward.
TEST(BrowserKeys, TheRunsOwnKeys) {
  struct Row {
    BrowserKey key;
    std::optional<Control> control;
  };
  // The last two rows are repeats of chords listed above them: no control comes out, yet handled
  // stays true. A held Ctrl+Up thus raises the speed once, and its repeats still do not fall
  // through to the browser.
  const Row rows[] = {
      {{.key = "Pause", .code = "Pause"}, Control::TogglePause},
      {{.key = "p", .code = "KeyP", .ctrl = true}, Control::TogglePause},
      {{.key = "0", .code = "Digit0", .ctrl = true}, Control::SpeedReset},
      {{.key = "ArrowUp", .code = "ArrowUp", .ctrl = true}, Control::SpeedUp},
      {{.key = "ArrowDown", .code = "ArrowDown", .ctrl = true}, Control::SpeedDown},
      {{.key = "ArrowRight", .code = "ArrowRight", .ctrl = true}, Control::FastForwardStart},
      {{.key = "ArrowLeft", .code = "ArrowLeft", .ctrl = true}, Control::RewindStart},
      {{.key = "Home", .code = "Home", .ctrl = true}, Control::ToStart},
      {{.key = "q", .code = "KeyQ", .ctrl = true}, Control::Quit},
      {{.key = "m", .code = "KeyM", .ctrl = true}, Control::ToggleMute},
      {{.key = "p", .code = "KeyP", .ctrl = true, .repeat = true}, std::nullopt},
      {{.key = "ArrowUp", .code = "ArrowUp", .ctrl = true, .repeat = true}, std::nullopt},
  };
  for (const Row& row : rows) {
    const PageKeyOutcome outcome = translate_browser_key(row.key, false);
    EXPECT_EQ(outcome, (PageKeyOutcome{{}, row.control, false, true})) << row.key.key;
  }
  // Letting go of an arrow stops that arrow's own movement, while letting go of Ctrl gives LetGo,
  // which names no direction. The code is left empty here, so key alone must identify what was
  // released.
  const std::pair<const char*, Control> let_go[] = {{"ArrowRight", Control::FastForwardStop},
                                                    {"ArrowLeft", Control::RewindStop},
                                                    {"Control", Control::LetGo}};
  for (const auto& [released, control] : let_go) {
    EXPECT_EQ(
        translate_browser_key({.key = released, .code = "", .ctrl = true, .released = true}, false)
            .control,
        control)
        << released;
  }
  // An ordinary key acts on its press alone; its release yields nothing and is not marked handled.
  EXPECT_EQ(translate_browser_key({.key = "a", .code = "KeyA", .released = true}, false),
            PageKeyOutcome{});
}

TEST(BrowserKeys, HeldKeysRepeat) {
  // Unlike the chords, a plain key delivers again on each repeat, so holding an arrow keeps
  // feeding the program.
  EXPECT_EQ(
      translate_browser_key({.key = "ArrowRight", .code = "ArrowRight", .repeat = true}, false)
          .keys,
      std::vector<Key>{Key::extended(scan::kRight)});
}

// Ctrl let go before the key it held: the key's repeats are still the run's, and the browser's
// scrolling is still prevented; once let go, a new press is the program's again. The focus gone
// elsewhere, the key's hold is forgotten with it.
TEST(BrowserKeys, AKeyHeldSinceAChordIsSwallowedUntilLetGo) {
  // One translator has to see the whole sequence, because it remembers between events which key
  // was pressed as part of a chord.
  PageKeyTranslator keys(false);
  const BrowserKey left{.key = "ArrowLeft", .code = "ArrowLeft"};
  BrowserKey chord = left;
  chord.ctrl = true;
  // The repeat carries no Ctrl, so taken by itself it looks just like a plain Left meant for the
  // program.
  BrowserKey repeat = left;
  repeat.repeat = true;
  BrowserKey released = left;
  released.released = true;
  EXPECT_EQ(keys.translate(chord).control, Control::RewindStart);
  EXPECT_EQ(keys.translate({.key = "Control", .code = "ControlLeft", .released = true}).control,
            Control::LetGo);
  // Several repeats in a row show that swallowing one does not use up the hold.
  for (int i = 0; i < 3; ++i) {
    const PageKeyOutcome outcome = keys.translate(repeat);
    EXPECT_TRUE(outcome.keys.empty());
    EXPECT_EQ(outcome.control, std::nullopt);
    EXPECT_TRUE(outcome.handled);
  }
  // The release has no Ctrl either, yet it still stops the rewind. It also ends the hold, so the
  // next press of Left goes to the program.
  EXPECT_EQ(keys.translate(released).control, Control::RewindStop);
  const std::vector<Key> plain_left{Key::extended(scan::kLeft)};
  EXPECT_EQ(keys.translate(left).keys, plain_left);
  EXPECT_EQ(keys.translate(chord).control, Control::RewindStart);
  // A key let go while the focus is elsewhere sends the page no release. Without forgetting, Left
  // would stay swallowed; after it, even a repeat is delivered.
  keys.forget_held();
  EXPECT_EQ(keys.translate(repeat).keys, plain_left);
}

}  // namespace
}  // namespace scr

namespace scr {
namespace {

// Shift+F12 records, as in the window; F12 alone stays the browser's.
TEST(BrowserKeys, ShiftF12TogglesTheRecordingOncePerPress) {
  EXPECT_TRUE(translate_browser_key({.key = "F12", .code = "F12", .shift = true}, false).record);
  EXPECT_TRUE(translate_browser_key({.key = "F12", .code = "F12", .shift = true}, false).handled);
  EXPECT_FALSE(
      translate_browser_key({.key = "F12", .code = "F12", .shift = true, .repeat = true}, false)
          .record);
  // Shift has to be the only modifier: neither bare F12 nor Ctrl+Shift+F12 touches the recording.
  EXPECT_FALSE(translate_browser_key({.key = "F12", .code = "F12"}, false).record);
  EXPECT_FALSE(
      translate_browser_key({.key = "F12", .code = "F12", .ctrl = true, .shift = true}, false)
          .record);
}

// The on-screen keys are named as a script names them; Escape ends a program that reads no keys.
TEST(PageButtons, KeysByTheirScriptNames) {
  struct Row {
    std::string_view name;
    bool escape_quits;
    std::vector<Key> keys;
    std::optional<Control> control;
  };
  // These are the script's names, not the browser's: "PgUp" and "Up" where an event says PageUp
  // and ArrowUp. A single character such as "7" names itself. "Esc" appears twice because its
  // result depends on escape_quits: the character, or Quit with no key. Unknown and empty names
  // give neither a key nor a control.
  const Row rows[] = {
      {"F1", false, {Key::extended(scan::function_key(1))}, std::nullopt},
      {"PgUp", false, {Key::extended(scan::kPageUp)}, std::nullopt},
      {"Up", false, {Key::extended(scan::kUp)}, std::nullopt},
      {"Alt+Q", false, {Key::extended(scan::kAltQ)}, std::nullopt},
      {"Backspace", false, {Key::character(ascii::kBackspace)}, std::nullopt},
      {"7", false, {Key::character('7')}, std::nullopt},
      {".", false, {Key::character('.')}, std::nullopt},
      {"Esc", false, {Key::character(ascii::kEscape)}, std::nullopt},
      {"Esc", true, {}, Control::Quit},
      {"NoSuchKey", false, {}, std::nullopt},
      {"", false, {}, std::nullopt},
  };
  for (const Row& row : rows) {
    const PageKeyOutcome outcome = translate_script_key(row.name, row.escape_quits);
    EXPECT_EQ(outcome.keys, row.keys) << row.name;
    EXPECT_EQ(outcome.control, row.control) << row.name;
  }
}

TEST(PageButtons, ControlsByName) {
  const std::pair<std::string_view, Control> named[] = {
      {"pause", Control::TogglePause},
      {"faster", Control::SpeedUp},
      {"slower", Control::SpeedDown},
      {"speed-reset", Control::SpeedReset},
      {"rewind", Control::RewindStart},
      {"rewind-stop", Control::RewindStop},
      {"forward", Control::FastForwardStart},
      {"forward-stop", Control::FastForwardStop},
      {"start", Control::ToStart},
      {"quit", Control::Quit},
      {"mute", Control::ToggleMute},
  };
  for (const auto& [name, control] : named) EXPECT_EQ(control_named(name), control) << name;
  // Names must match exactly: a capital, a trailing space or just the tail of "rewind-stop" finds
  // no control.
  for (const std::string_view unknown : {"", "Pause", "rewind ", "stop"}) {
    EXPECT_EQ(control_named(unknown), std::nullopt) << unknown;
  }
}

}  // namespace
}  // namespace scr
