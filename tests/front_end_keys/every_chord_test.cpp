// Every chord of the front ends' table, pressed in each front end it belongs to, as that front
// end's own events (an SDL key event, a terminal's bytes, a browser's KeyboardEvent), gives what
// the table says; its help line names it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/common/front_end_keys.h"
#include "platform/sdl/window_keys.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/web/page_keys.h"

namespace scr {
namespace {

// The switch has no default, so a ChordKey missing here falls through to SDLK_UNKNOWN after it.
// Letters map to SDL's lower-case keycodes; a Shift in the chord travels in the event's modifier
// mask instead.
SDL_Keycode sdl_key(ChordKey key) {
  switch (key) {
    case ChordKey::Enter:
      return SDLK_RETURN;
    case ChordKey::F11:
      return SDLK_F11;
    case ChordKey::F12:
      return SDLK_F12;
    case ChordKey::Pause:
      return SDLK_PAUSE;
    case ChordKey::Up:
      return SDLK_UP;
    case ChordKey::Down:
      return SDLK_DOWN;
    case ChordKey::Left:
      return SDLK_LEFT;
    case ChordKey::Right:
      return SDLK_RIGHT;
    case ChordKey::Home:
      return SDLK_HOME;
    case ChordKey::Digit0:
      return SDLK_0;
    case ChordKey::C:
      return SDLK_c;
    case ChordKey::P:
      return SDLK_p;
    case ChordKey::Q:
      return SDLK_q;
    case ChordKey::R:
      return SDLK_r;
    case ChordKey::S:
      return SDLK_s;
    case ChordKey::Z:
      return SDLK_z;
    case ChordKey::M:
      return SDLK_m;
    case ChordKey::F10:
      return SDLK_F10;
    case ChordKey::Ctrl:
      return SDLK_LCTRL;
  }
  return SDLK_UNKNOWN;
}

// Builds the event from the chord's modifier bits, each set as its left-hand key: kCtrl with
// kShift becomes KMOD_LCTRL | KMOD_LSHIFT. The type decides between press and release.
SDL_Event sdl_event(Uint32 type, SDL_Keycode sym, uint8_t modifiers) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  Uint16 mod = KMOD_NONE;
  if ((modifiers & kCtrl) != 0) mod |= KMOD_LCTRL;
  if ((modifiers & kAlt) != 0) mod |= KMOD_LALT;
  if ((modifiers & kShift) != 0) mod |= KMOD_LSHIFT;
  event.key.keysym.mod = mod;
  return event;
}

// These are the strings a browser puts in KeyboardEvent.key, so the arrows carry the "Arrow"
// prefix and Ctrl is spelled out. Letters stay lower case whatever the chord's modifiers are.
std::string_view browser_key(ChordKey key) {
  switch (key) {
    case ChordKey::Enter:
      return "Enter";
    case ChordKey::F11:
      return "F11";
    case ChordKey::F12:
      return "F12";
    case ChordKey::Pause:
      return "Pause";
    case ChordKey::Up:
      return "ArrowUp";
    case ChordKey::Down:
      return "ArrowDown";
    case ChordKey::Left:
      return "ArrowLeft";
    case ChordKey::Right:
      return "ArrowRight";
    case ChordKey::Home:
      return "Home";
    case ChordKey::Digit0:
      return "0";
    case ChordKey::C:
      return "c";
    case ChordKey::P:
      return "p";
    case ChordKey::Q:
      return "q";
    case ChordKey::R:
      return "r";
    case ChordKey::S:
      return "s";
    case ChordKey::Z:
      return "z";
    case ChordKey::M:
      return "m";
    case ChordKey::F10:
      return "F10";
    case ChordKey::Ctrl:
      return "Control";
  }
  return "";
}

// What a terminal sends for the chord in raw mode; nothing where it sends nothing of its own.
std::optional<std::string> terminal_bytes(Chord chord) {
  // Only Ctrl on its own passes: a chord with Alt or Shift added, or without a modifier, has no
  // bytes here.
  if (chord.modifiers != kCtrl) return std::nullopt;
  // M is left out because Ctrl+M is byte 13, the same one Enter sends, so a terminal cannot tell
  // them apart.
  const std::string_view letters = "CPQRSZ";
  for (const char letter : letters) {
    // Ctrl with a letter sends the letter's code less 64: C is 67 and gives byte 3, Z is 90 and
    // gives byte 26.
    if (letter_key(letter) == chord.key) return std::string(1, static_cast<char>(letter - '@'));
  }
  // In these sequences the parameter 5 marks Ctrl (1 plus 4), and the final letter names the key.
  switch (chord.key) {
    case ChordKey::Up:
      return "\x1b[1;5A";
    case ChordKey::Down:
      return "\x1b[1;5B";
    case ChordKey::Right:
      return "\x1b[1;5C";
    case ChordKey::Left:
      return "\x1b[1;5D";
    case ChordKey::Home:
      return "\x1b[1;5H";
    default:
      return std::nullopt;
  }
}

// Turns the table's action into the event the decoder should deliver. A Control passes through as
// it is; the only OwnAction accepted is Suspend. EXPECT_EQ does not stop the function, so any
// other own action still returns Suspend, with the test already marked failed.
TerminalEvent as_terminal_event(const KeyAction& action) {
  if (const Control* control = std::get_if<Control>(&action)) return *control;
  EXPECT_EQ(std::get<OwnAction>(action), OwnAction::Suspend) << "no terminal can do that";
  return Suspend{};
}

// Builds the whole outcome expected from the page, so the comparison also catches a flag set by
// mistake. A Control fills only the control field; an own action sets one of the three flags and
// leaves control at its default.
PageKeyOutcome as_page_outcome(const KeyAction& action) {
  PageKeyOutcome outcome;
  outcome.handled = true;
  if (const Control* control = std::get_if<Control>(&action)) {
    outcome.control = *control;
  } else {
    const OwnAction own = std::get<OwnAction>(action);
    EXPECT_TRUE(own == OwnAction::ToggleFullscreen || own == OwnAction::ToggleRecording ||
                own == OwnAction::ToggleHelp)
        << "no page can do that";
    outcome.fullscreen = own == OwnAction::ToggleFullscreen;
    outcome.record = own == OwnAction::ToggleRecording;
    outcome.help = own == OwnAction::ToggleHelp;
  }
  return outcome;
}

// Uses a new translator for each binding, so no key held by an earlier chord can affect this one.
void press_in_window(const KeyBinding& binding) {
  KeyTranslator keys(false);
  const SDL_Keycode sym = sdl_key(binding.chord.key);
  EXPECT_EQ(keys.translate(sdl_event(SDL_KEYDOWN, sym, binding.chord.modifiers)).action,
            binding.pressed);
  if (!binding.released) return;
  EXPECT_EQ(keys.translate(sdl_event(SDL_KEYUP, sym, binding.chord.modifiers)).action,
            KeyAction{*binding.released});
  // The chord is pressed again because the release above ended the first press. This time Ctrl
  // comes up while the other key is still down, and that must let go as well. The event carries no
  // modifier, since Ctrl is already up.
  keys.translate(sdl_event(SDL_KEYDOWN, sym, binding.chord.modifiers));
  EXPECT_EQ(keys.translate(sdl_event(SDL_KEYUP, SDLK_LCTRL, kNoModifier)).action,
            KeyAction{Control::LetGo});
}

// The assertions leave only this helper, not the calling test, which goes on to the next front
// end. They must come first: the bytes are dereferenced and events[0] is read right after them.
void press_in_terminal(const KeyBinding& binding) {
  const std::optional<std::string> bytes = terminal_bytes(binding.chord);
  ASSERT_TRUE(bytes.has_value()) << "a terminal sends nothing for it";
  KeyDecoder decoder(false);
  TerminalInput input;
  decoder.feed(*bytes, 0, input);
  // Exactly one event: a sequence split into several keys, such as a lone Escape and then text,
  // would fail here.
  ASSERT_EQ(input.events.size(), 1u);
  EXPECT_EQ(input.events[0], as_terminal_event(binding.pressed));
  EXPECT_FALSE(binding.released) << "a terminal tells no key's release";
}

// Gives the key by name with an empty code, so the chord has to be recognised from the name and
// modifiers alone.
void press_in_page(const KeyBinding& binding) {
  const uint8_t modifiers = binding.chord.modifiers;
  BrowserKey key{.key = browser_key(binding.chord.key), .code = {}};
  key.ctrl = (modifiers & kCtrl) != 0;
  key.alt = (modifiers & kAlt) != 0;
  key.shift = (modifiers & kShift) != 0;
  EXPECT_EQ(translate_browser_key(key, false), as_page_outcome(binding.pressed));
  if (!binding.released) return;
  // The same key object is reused with its modifiers still set, as when the key comes up before
  // Ctrl does.
  key.released = true;
  EXPECT_EQ(translate_browser_key(key, false).control, binding.released);
  // No second press is needed as in the window: the release of Ctrl is translated from this one
  // event, with no translator object holding earlier keys.
  EXPECT_EQ(
      translate_browser_key({.key = "Control", .code = "ControlLeft", .released = true}, false)
          .control,
      Control::LetGo);
}

TEST(FrontEndKeyTable, EveryChordDoesInEachFrontEndWhatTheTableSays) {
  int pressed = 0;
  for (const FrontEndKeyRow& row : front_end_key_rows()) {
    for (const KeyBinding& binding : row.chords()) {
      const std::string name = chord_name(binding.chord);
      SCOPED_TRACE(name + " (" + std::string(row.what) + ")");
      EXPECT_NE(row.what.find(name), std::string_view::npos) << "help does not name the chord";
      if (row.window) press_in_window(binding);
      if (row.terminal) press_in_terminal(binding);
      if (row.page) press_in_page(binding);
      // Counts presses, not chords: a chord bound in both the window and the page adds 2.
      pressed += int{row.window} + int{row.terminal} + int{row.page};
    }
  }
  // The table is there to be pressed: an empty one would pass everything above.
  EXPECT_GE(pressed, 30);
}

// A chord bound twice for one front end would give whichever row came first.
TEST(FrontEndKeyTable, NoChordIsBoundTwiceInOneFrontEnd) {
  for (const FrontEndKind front_end :
       {FrontEndKind::Window, FrontEndKind::Terminal, FrontEndKind::Page}) {
    // Starts empty for each front end, so the same chord may serve in two of them.
    std::vector<Chord> seen;
    for (const FrontEndKeyRow& row : front_end_key_rows()) {
      if (!row.belongs_to(front_end)) continue;
      for (const KeyBinding& binding : row.chords()) {
        // Compared before it is added, or each chord would match itself. Chords of the same row
        // are checked against each other too.
        for (const Chord& chord : seen) {
          EXPECT_FALSE(chord == binding.chord) << chord_name(chord);
        }
        seen.push_back(binding.chord);
      }
    }
  }
}

}  // namespace
}  // namespace scr
