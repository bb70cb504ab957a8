/*
 * Turns a chord pressed or let go in a window, a terminal or a page into what it gives, and back
 * into the words help uses, by walking one constant table. A row carries its help text, a flag for
 * each front end it belongs to and at most two bindings, so the keys and their description cannot
 * be changed apart. Pressing, letting go and naming are separate scans over the rows of the front
 * end asked about. No state is kept between calls: what is held down, or whether a rewind runs, is
 * the caller's to know.
 */
#include "platform/common/front_end_keys.h"

#include <initializer_list>

namespace scr {
namespace {

// Which front ends a row belongs to.
enum Where : uint8_t { kWindow = 1, kTerminal = 2, kPage = 4 };

constexpr KeyBinding press(ChordKey key, uint8_t modifiers, KeyAction action) {
  return {{key, modifiers}, action, std::nullopt};
}

// A chord held down: letting go of its key gives `released`.
constexpr KeyBinding hold(ChordKey key, uint8_t modifiers, Control pressed, Control released) {
  // Having `released` set is what marks a binding as held: release_action skips those without it.
  return {{key, modifiers}, pressed, released};
}

// `where` is a sum of Where bits, spread here into the row's flags.
constexpr FrontEndKeyRow row(std::string_view what, std::string_view does, uint8_t where,
                             std::initializer_list<KeyBinding> bindings) {
  FrontEndKeyRow r{what, does, (where & kWindow) != 0, (where & kTerminal) != 0,
                   (where & kPage) != 0};
  // The row has room for two bindings. As kKeyRows is built at compile time, a third one fails to
  // compile instead of writing past the array.
  for (const KeyBinding& binding : bindings) r.bindings[r.count++] = binding;
  return r;
}

constexpr uint8_t kEvery = kWindow | kTerminal | kPage;

// The order matters beyond help: chords_for joins names in it, and between equally good matches
// chord_action keeps the earlier row. A row with empty braces has a count of 0, so the lookups
// find nothing in it: chords_for the terminal's ToggleHelp is empty, though its F10 row is listed.
constexpr std::array kKeyRows{
    row("Alt+Enter or F11", "full screen on / off", kWindow,
        {press(ChordKey::Enter, kAlt, OwnAction::ToggleFullscreen),
         press(ChordKey::F11, kNoModifier, OwnAction::ToggleFullscreen)}),
    row("Alt+Enter", "full screen on / off (also the Full screen button)", kPage,
        {press(ChordKey::Enter, kAlt, OwnAction::ToggleFullscreen)}),
    row("F12", "save the visible page as <program>-<time>.png", kWindow,
        {press(ChordKey::F12, kNoModifier, OwnAction::Screenshot)}),
    row("Shift+F12", "start / stop recording <program>-<time>.gif", kWindow | kPage,
        {press(ChordKey::F12, kShift, OwnAction::ToggleRecording)}),
    row("Pause or Ctrl+P", "pause / resume program time and the tone", kWindow | kPage,
        {press(ChordKey::Pause, kNoModifier, Control::TogglePause),
         press(ChordKey::P, kCtrl, Control::TogglePause)}),
    // A terminal sends nothing for Pause.
    row("Ctrl+P", "pause / resume program time", kTerminal,
        {press(ChordKey::P, kCtrl, Control::TogglePause)}),
    row("Ctrl+Up / Ctrl+Down", "double / halve the speed (1/64 to 64)", kEvery,
        {press(ChordKey::Up, kCtrl, Control::SpeedUp),
         press(ChordKey::Down, kCtrl, Control::SpeedDown)}),
    row("Ctrl+0", "speed back to the --speed value", kWindow,
        {press(ChordKey::Digit0, kCtrl, Control::SpeedReset)}),
    row("Ctrl+0", "speed back to the speed= value", kPage,
        {press(ChordKey::Digit0, kCtrl, Control::SpeedReset)}),
    // Terminals send a plain 0 for Ctrl+0.
    row("Ctrl+R", "speed back to the --speed value", kTerminal,
        {press(ChordKey::R, kCtrl, Control::SpeedReset)}),
    row("held Ctrl+Right",
        "fast-forward from 4 x the speed, twice as fast\n"
        "every half second held",
        kWindow | kPage,
        {hold(ChordKey::Right, kCtrl, Control::FastForwardStart, Control::FastForwardStop)}),
    // A terminal tells no key's release: a press turns it on, each further one doubles its rate,
    // any other key turns it off.
    row("Ctrl+Right", "fast-forward on, doubling at each further one", kTerminal,
        {press(ChordKey::Right, kCtrl, Control::FastForwardToggle)}),
    row("held Ctrl+Left",
        "rewind from 2 x the speed, faster as held; let go,\n"
        "the run goes on from there (the keys typed since\n"
        "play again until a key of your own takes over)",
        kWindow | kPage, {hold(ChordKey::Left, kCtrl, Control::RewindStart, Control::RewindStop)}),
    row("Ctrl+Left", "rewind on, doubling at each further one", kTerminal,
        {press(ChordKey::Left, kCtrl, Control::RewindToggle)}),
    // The same chords while paused: the loop steps instead of going on.
    row("paused: Ctrl+Left / Right", "one frame (1/60 s) back / on", kEvery, {}),
    row("Ctrl+Home", "back to the start; the keys typed play again", kEvery,
        {press(ChordKey::Home, kCtrl, Control::ToStart)}),
    row("Ctrl+S", "integer scaling / fit to the window", kWindow,
        {press(ChordKey::S, kCtrl, OwnAction::ToggleScaling)}),
    // A terminal sends Enter for Ctrl+M; its tone is --bell.
    row("Ctrl+M", "tone off / on", kWindow | kPage,
        {press(ChordKey::M, kCtrl, Control::ToggleMute)}),
    // No program reads F10.
    row("F10", "this help over the picture, time still; any key closes", kWindow | kPage,
        {press(ChordKey::F10, kNoModifier, OwnAction::ToggleHelp)}),
    // The terminal takes F10 from the keys it decodes, ahead of the program.
    row("F10", "this help over the picture, time still; any key closes", kTerminal, {}),
    row("Ctrl+Q", "quit at once, status 0", kWindow | kPage,
        {press(ChordKey::Q, kCtrl, Control::Quit)}),
    row("Ctrl+Q or Ctrl+C", "quit at once, status 0", kTerminal,
        {press(ChordKey::Q, kCtrl, Control::Quit), press(ChordKey::C, kCtrl, Control::Quit)}),
    // Raw mode sends the byte where the terminal would stop the job.
    row("Ctrl+Z", "stop, as a shell's job (fg goes on)", kTerminal,
        {press(ChordKey::Z, kCtrl, OwnAction::Suspend)}),
};

constexpr std::array kNamedControls{
    NamedControl{"pause", Control::TogglePause},
    NamedControl{"faster", Control::SpeedUp},
    NamedControl{"slower", Control::SpeedDown},
    NamedControl{"speed-reset", Control::SpeedReset},
    NamedControl{"rewind", Control::RewindStart},
    NamedControl{"rewind-stop", Control::RewindStop},
    NamedControl{"forward", Control::FastForwardStart},
    NamedControl{"forward-stop", Control::FastForwardStop},
    NamedControl{"start", Control::ToStart},
    NamedControl{"quit", Control::Quit},
    NamedControl{"mute", Control::ToggleMute},
};

// From 0 to 3: how specific a chord is, for choosing between matches.
int modifier_count(uint8_t modifiers) {
  return ((modifiers & kCtrl) != 0) + ((modifiers & kAlt) != 0) + ((modifiers & kShift) != 0);
}

// Indexed by the value of ChordKey, so the order must be that of the enum; a key added in the
// middle there needs its name at the same place here.
constexpr std::array<std::string_view, 19> kKeyNames{
    "Enter", "F11", "F12", "Pause", "Up", "Down", "Left", "Right", "Home", "0",
    "C",     "P",   "Q",   "R",     "S",  "Z",    "M",    "F10",   "Ctrl"};

}  // namespace

bool FrontEndKeyRow::belongs_to(FrontEndKind front_end) const {
  switch (front_end) {
    case FrontEndKind::Window:
      return window;
    case FrontEndKind::Terminal:
      return terminal;
    case FrontEndKind::Page:
      return page;
  }
  // Reached only by a value that is none of the enumerators.
  return false;
}

std::span<const FrontEndKeyRow> front_end_key_rows() {
  return kKeyRows;
}

std::optional<KeyAction> chord_action(FrontEndKind front_end, Chord pressed) {
  const KeyBinding* best = nullptr;
  for (const FrontEndKeyRow& r : kKeyRows) {
    if (!r.belongs_to(front_end)) continue;
    for (const KeyBinding& binding : r.chords()) {
      const Chord& chord = binding.chord;
      // The chord's modifiers must all be held, but others may be too: Ctrl+Shift+P (5) still
      // finds Ctrl+P, as 1 & ~5 is 0. The other way round fails: on the page plain F12 gives
      // nothing, as Shift+F12 leaves 4 & ~0 = 4.
      if (chord.key != pressed.key || (chord.modifiers & ~pressed.modifiers) != 0) continue;
      // With Shift+F12 in the window both F12 rows match; plain F12 counts 0 modifiers and
      // Shift+F12 counts 1, so recording wins over the screenshot.
      if (best == nullptr ||
          modifier_count(chord.modifiers) > modifier_count(best->chord.modifiers)) {
        // Points into the constant table, since the row is taken by reference; a row copied in the
        // loop would leave this dangling.
        best = &binding;
      }
    }
  }
  if (best == nullptr) return std::nullopt;
  return best->pressed;
}

std::optional<Control> release_action(FrontEndKind front_end, ChordKey key) {
  for (const FrontEndKeyRow& r : kKeyRows) {
    if (!r.belongs_to(front_end)) continue;
    for (const KeyBinding& binding : r.chords()) {
      if (!binding.released) continue;
      // The modifiers are not looked at, because Ctrl may be let go before the arrow: Right gives
      // FastForwardStop either way.
      if (binding.chord.key == key) return binding.released;
      // The first held chord with Ctrl answers for all, since LetGo does not say which was
      // running. The terminal's rows hold none, so there the result is empty.
      if (key == ChordKey::Ctrl && (binding.chord.modifiers & kCtrl) != 0) return Control::LetGo;
    }
  }
  return std::nullopt;
}

// The modifiers come in a fixed order, whatever order they were pressed in: kCtrl | kShift with
// F12 is "Ctrl+Shift+F12".
std::string chord_name(Chord chord) {
  std::string name;
  if ((chord.modifiers & kCtrl) != 0) name += "Ctrl+";
  if ((chord.modifiers & kAlt) != 0) name += "Alt+";
  if ((chord.modifiers & kShift) != 0) name += "Shift+";
  name += kKeyNames[static_cast<std::size_t>(chord.key)];
  return name;
}

std::string chords_for(FrontEndKind front_end, const KeyAction& action) {
  std::string names;
  for (const FrontEndKeyRow& r : kKeyRows) {
    if (!r.belongs_to(front_end)) continue;
    for (const KeyBinding& binding : r.chords()) {
      // Variants are equal only when they hold the same type too, so a Control and an OwnAction
      // with the same number stay apart.
      if (binding.pressed != action) continue;
      if (!names.empty()) names += " or ";
      names += chord_name(binding.chord);
    }
  }
  return names;
}

std::span<const NamedControl> named_controls() {
  return kNamedControls;
}

// The name must match exactly, case included; an unknown or empty one gives nothing.
std::optional<Control> control_named(std::string_view name) {
  for (const NamedControl& named : kNamedControls) {
    if (named.name == name) return named.control;
  }
  return std::nullopt;
}

// Knows just the letters that ChordKey has; a chord on a new letter needs a case here as well as
// its enumerator and its name in kKeyNames.
std::optional<ChordKey> letter_key(char letter) {
  switch (letter) {
    case 'c':
    case 'C':
      return ChordKey::C;
    case 'm':
    case 'M':
      return ChordKey::M;
    case 'p':
    case 'P':
      return ChordKey::P;
    case 'q':
    case 'Q':
      return ChordKey::Q;
    case 'r':
    case 'R':
      return ChordKey::R;
    case 's':
    case 'S':
      return ChordKey::S;
    case 'z':
    case 'Z':
      return ChordKey::Z;
    default:
      return std::nullopt;
  }
}

}  // namespace scr
