#include "platform/web/page_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <variant>

#include "platform/common/front_end_keys.h"
#include "script/script.h"

namespace scr {
namespace {

struct KeyRow {
  std::string_view name;
  Key key;
};

constexpr std::array kNamedKeys{
    KeyRow{"Enter", Key::character(ascii::kEnter)},
    KeyRow{"Backspace", Key::character(ascii::kBackspace)},
    KeyRow{"Tab", Key::character(ascii::kTab)},
    KeyRow{"Escape", Key::character(ascii::kEscape)},
    KeyRow{"ArrowUp", Key::extended(scan::kUp)},
    KeyRow{"ArrowDown", Key::extended(scan::kDown)},
    KeyRow{"ArrowLeft", Key::extended(scan::kLeft)},
    KeyRow{"ArrowRight", Key::extended(scan::kRight)},
    KeyRow{"Home", Key::extended(scan::kHome)},
    KeyRow{"End", Key::extended(scan::kEnd)},
    KeyRow{"PageUp", Key::extended(scan::kPageUp)},
    KeyRow{"PageDown", Key::extended(scan::kPageDown)},
    KeyRow{"Insert", Key::extended(scan::kInsert)},
    KeyRow{"Delete", Key::extended(scan::kDelete)},
};

// "F1".."F10"; F11 and F12 belong to the browser.
std::optional<Key> function_key(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int n = 0;
  const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
  if (error != std::errc() || end != name.data() + name.size() || n < 1 || n > 10) {
    return std::nullopt;
  }
  return Key::extended(scan::function_key(n));
}

std::optional<Key> named_key(std::string_view name) {
  for (const KeyRow& row : kNamedKeys) {
    if (row.name == name) return row.key;
  }
  return function_key(name);
}

// "KeyA".."KeyZ" -> 'A'..'Z': the letter under the finger, whatever the layout types with Alt.
std::optional<char> code_letter(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key") return std::nullopt;
  const char c = code[3];
  if (c < 'A' || c > 'Z') return std::nullopt;
  return c;
}

PageKeyOutcome one_key(Key key) {
  return {{key}, std::nullopt, false, true};
}

PageKeyOutcome control(Control c) {
  return {{}, c, false, true};
}

// The keys the front ends' table names, as KeyboardEvent.key gives them.
std::optional<ChordKey> chord_key(std::string_view key) {
  constexpr std::array<std::pair<std::string_view, ChordKey>, 11> kNames{{
      {"Enter", ChordKey::Enter},
      {"F10", ChordKey::F10},
      {"F11", ChordKey::F11},
      {"F12", ChordKey::F12},
      {"Pause", ChordKey::Pause},
      {"ArrowUp", ChordKey::Up},
      {"ArrowDown", ChordKey::Down},
      {"ArrowLeft", ChordKey::Left},
      {"ArrowRight", ChordKey::Right},
      {"Home", ChordKey::Home},
      {"Control", ChordKey::Ctrl},
  }};
  for (const auto& [name, chord] : kNames) {
    if (name == key) return chord;
  }
  if (key == "0") return ChordKey::Digit0;
  if (key.size() == 1) return letter_key(key[0]);
  return std::nullopt;
}

// The modifiers as the page counts them: each only alone. Ctrl and Meta chords are otherwise the
// browser's and the desktop's (copy, reload, close the tab); Ctrl+Alt is how some systems type
// AltGr characters; Shift matters only for Shift+F12.
uint8_t chord_modifiers(const BrowserKey& event) {
  uint8_t modifiers = kNoModifier;
  if (event.ctrl && !event.alt && !event.meta && !event.shift) modifiers |= kCtrl;
  if (event.alt && !event.ctrl && !event.meta) modifiers |= kAlt;
  if (event.shift && !event.ctrl && !event.alt && !event.meta) modifiers |= kShift;
  return modifiers;
}

// A key of the table: the run's, the page's full screen, its recording or its help.
PageKeyOutcome action_outcome(const KeyAction& action) {
  if (const Control* asked = std::get_if<Control>(&action)) return control(*asked);
  const OwnAction own = std::get<OwnAction>(action);
  return {{},
          std::nullopt,
          own == OwnAction::ToggleFullscreen,
          true,
          own == OwnAction::ToggleRecording,
          own == OwnAction::ToggleHelp};
}

}  // namespace

PageKeyOutcome translate_browser_key(const BrowserKey& event, bool escape_quits) {
  const std::optional<ChordKey> chord = chord_key(event.key);
  if (event.released) {
    // Letting go of Right ends a fast-forward, of Left a rewind, of Ctrl either, as in the
    // window.
    if (!chord) return {};
    const std::optional<Control> released = release_action(FrontEndKind::Page, *chord);
    return released ? PageKeyOutcome{{}, *released, false, false} : PageKeyOutcome{};
  }
  if (chord) {
    if (const auto action = chord_action(FrontEndKind::Page, {*chord, chord_modifiers(event)})) {
      // The run's and the page's keys act once per press, not again while held.
      return event.repeat ? PageKeyOutcome{{}, {}, false, true} : action_outcome(*action);
    }
  }
  // F12 itself stays the browser's (its developer tools), as do the other Ctrl and Meta chords.
  if (event.meta || (event.ctrl && !event.alt)) return {};
  const bool alt = event.alt && !event.ctrl;
  if (event.key == "Escape" && escape_quits) return control(Control::Quit);
  if (alt) {
    if (const auto letter = code_letter(event.code)) {
      return one_key(Key::extended(scan::alt_letter(*letter)));
    }
    return {};
  }
  if (const auto key = named_key(event.key)) return one_key(*key);
  // A single printable ASCII character; anything else has no glyph the programs rely on.
  if (event.key.size() == 1) {
    const auto c = static_cast<unsigned char>(event.key[0]);
    if (c >= 0x20 && c < 0x7F) return one_key(Key::character(c));
  }
  return {};
}

PageKeyOutcome PageKeyTranslator::translate(const BrowserKey& event) {
  const std::string_view physical = event.code.empty() ? event.key : event.code;
  const auto held = std::find(held_.begin(), held_.end(), physical);
  if (held != held_.end()) {
    // Its repeats; a fresh press means its release went unseen.
    if (event.repeat && !event.released) return {{}, std::nullopt, false, true};
    held_.erase(held);
  }
  const PageKeyOutcome outcome = translate_browser_key(event, escape_quits_);
  // A press that meant something other than keys for the program.
  if (!event.released && outcome.handled && outcome.keys.empty()) held_.emplace_back(physical);
  return outcome;
}

PageKeyOutcome translate_script_key(std::string_view name, bool escape_quits) {
  const std::optional<Key> key = key_from_name(name);
  if (!key) return {};
  if (escape_quits && !key->is_extended() && key->ch == ascii::kEscape) {
    return control(Control::Quit);
  }
  return one_key(*key);
}

}  // namespace scr
