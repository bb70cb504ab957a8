// The front ends' own keys, one table for all: each row a line of help, the front ends it
// belongs to, and the chords it binds with what each gives. The window, the terminal and the page
// name their events as chords and look them up here; help, the manual page, the page's tables
// and the README are written from the same rows. None of these keys reaches the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/common/front_end.h"

namespace scr {

// The front ends where a person presses keys.
enum class FrontEndKind { Window, Terminal, Page };

// The keys chords are made of, by names every front end can give its own events. Ctrl is here
// for its release, which ends whatever a held chord started.
enum class ChordKey : uint8_t {
  Enter,
  F11,
  F12,
  Pause,
  Up,
  Down,
  Left,
  Right,
  Home,
  Digit0,
  C,
  P,
  Q,
  R,
  S,
  Z,
  M,
  F10,
  Ctrl,
};

// A chord's modifiers, as bits.
enum ChordModifier : uint8_t { kNoModifier = 0, kCtrl = 1, kAlt = 2, kShift = 4 };

struct Chord {
  ChordKey key = ChordKey::Enter;
  uint8_t modifiers = kNoModifier;
  friend bool operator==(Chord, Chord) = default;
};

// What a front end does with a key itself, outside the run.
enum class OwnAction {
  ToggleFullscreen,
  Screenshot,       // the visible page to a PNG file
  ToggleRecording,  // a GIF of what is shown
  ToggleScaling,    // integer scaling or fit to the window
  Suspend,          // stop the process, as a shell's job
  ToggleHelp,       // the keys over the picture, program time standing still
};

// A chord gives something asked of the run or something the front end does itself.
using KeyAction = std::variant<Control, OwnAction>;

struct KeyBinding {
  Chord chord;
  KeyAction pressed;
  // For a chord held down: what letting go of its key gives (letting go of its Ctrl gives
  // Control::LetGo).
  std::optional<Control> released;
};

struct FrontEndKeyRow {
  std::string_view what;  // the keys as help names them: "Pause or Ctrl+P"
  std::string_view does;  // may hold '\n' for a second line
  bool window = false;
  bool terminal = false;
  bool page = false;
  // At most two chords a row; a row may bind none when it only tells how another row's chords
  // act in a state ("paused: Ctrl+Left / Right").
  std::array<KeyBinding, 2> bindings{};
  std::size_t count = 0;

  std::span<const KeyBinding> chords() const { return {bindings.data(), count}; }
  bool belongs_to(FrontEndKind front_end) const;
};

// Every row, in the order help lists them.
std::span<const FrontEndKeyRow> front_end_key_rows();

// What the front end's chord gives: of the bindings whose modifiers are all held, the one with
// the most of them (Shift+F12 over F12). Each front end takes out of `modifiers` what does not
// count as one there (Ctrl with Alt types characters on many layouts).
std::optional<KeyAction> chord_action(FrontEndKind front_end, Chord pressed);

// What letting go of `key` gives in this front end: the end of what its held chord started, or
// Control::LetGo for Ctrl where a chord with Ctrl is held.
std::optional<Control> release_action(FrontEndKind front_end, ChordKey key);

// "Ctrl+Left", "Shift+F12", "Pause": as help writes a chord.
std::string chord_name(Chord chord);

// The chords that give `action` in this front end, as help names them, joined with " or "
// ("Pause or Ctrl+P"); empty where none does.
std::string chords_for(FrontEndKind front_end, const KeyAction& action);

// The page's buttons and links ask the run for a control by name: "pause", "faster", "slower",
// "speed-reset", "rewind" / "rewind-stop", "forward" / "forward-stop", "start", "quit", "mute".
struct NamedControl {
  std::string_view name;
  Control control;
};
std::span<const NamedControl> named_controls();
std::optional<Control> control_named(std::string_view name);

// 'C', 'M', 'P', 'Q', 'R', 'S' or 'Z' (either case) as a chord's key.
std::optional<ChordKey> letter_key(char letter);

}  // namespace scr
