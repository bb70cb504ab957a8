#include "platform/web/page_keys.h"

#include <array>
#include <charconv>
#include <optional>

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

struct ControlRow {
  std::string_view name;
  Control control;
};

constexpr std::array kNamedControls{
    ControlRow{"pause", Control::TogglePause},
    ControlRow{"faster", Control::SpeedUp},
    ControlRow{"slower", Control::SpeedDown},
    ControlRow{"speed-reset", Control::SpeedReset},
    ControlRow{"rewind", Control::RewindStart},
    ControlRow{"rewind-stop", Control::RewindStop},
    ControlRow{"forward", Control::FastForwardStart},
    ControlRow{"forward-stop", Control::FastForwardStop},
    ControlRow{"start", Control::ToStart},
    ControlRow{"quit", Control::Quit},
    ControlRow{"mute", Control::ToggleMute},
};

// Ctrl with these keys asks something of the run; Chromium lets a page take them.
std::optional<Control> ctrl_control(std::string_view key) {
  if (key == "p" || key == "P") return Control::TogglePause;
  if (key == "0") return Control::SpeedReset;
  if (key == "ArrowUp") return Control::SpeedUp;
  if (key == "ArrowDown") return Control::SpeedDown;
  if (key == "ArrowRight") return Control::FastForwardStart;
  if (key == "ArrowLeft") return Control::RewindStart;
  if (key == "Home") return Control::ToStart;
  if (key == "q" || key == "Q") return Control::Quit;
  if (key == "m" || key == "M") return Control::ToggleMute;
  return std::nullopt;
}

}  // namespace

PageKeyOutcome translate_browser_key(const BrowserKey& event, bool escape_quits) {
  if (event.released) {
    // Letting go of Right ends a fast-forward, of Left a rewind, of Ctrl either, as in the
    // window.
    if (event.key == "ArrowRight") return {{}, Control::FastForwardStop, false, false};
    if (event.key == "ArrowLeft") return {{}, Control::RewindStop, false, false};
    if (event.key == "Control") return {{}, Control::LetGo, false, false};
    return {};
  }
  if (event.key == "Pause")
    return event.repeat ? PageKeyOutcome{{}, {}, false, true} : control(Control::TogglePause);
  // F12 itself stays the browser's (its developer tools); with Shift it records, as in the window.
  if (event.key == "F12" && event.shift && !event.ctrl && !event.alt && !event.meta) {
    return {{}, {}, false, true, !event.repeat};
  }
  // Ctrl and Meta chords are otherwise the browser's and the desktop's (copy, reload, close the
  // tab). Ctrl+Alt is how some systems type AltGr characters: those come through as characters.
  if (event.ctrl && !event.alt && !event.meta && !event.shift) {
    const std::optional<Control> asked = ctrl_control(event.key);
    if (!asked) return {};
    // The run's keys act once per press, not again while held.
    return event.repeat ? PageKeyOutcome{{}, {}, false, true} : control(*asked);
  }
  if (event.meta || (event.ctrl && !event.alt)) return {};
  const bool alt = event.alt && !event.ctrl;
  if (alt && event.key == "Enter") return {{}, std::nullopt, !event.repeat, true};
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

PageKeyOutcome translate_script_key(std::string_view name, bool escape_quits) {
  const std::optional<Key> key = key_from_name(name);
  if (!key) return {};
  if (escape_quits && !key->is_extended() && key->ch == ascii::kEscape) {
    return control(Control::Quit);
  }
  return one_key(*key);
}

std::optional<Control> control_named(std::string_view name) {
  for (const ControlRow& row : kNamedControls) {
    if (row.name == name) return row.control;
  }
  return std::nullopt;
}

}  // namespace scr
