#include "platform/sdl/window_keys.h"

#include <algorithm>
#include <array>
#include <optional>

namespace scr {
namespace {

struct KeyRow {
  SDL_Keycode sym;
  Key key;
};

constexpr std::array kPlainKeys{
    KeyRow{SDLK_RETURN, Key::character(ascii::kEnter)},
    KeyRow{SDLK_KP_ENTER, Key::character(ascii::kEnter)},
    KeyRow{SDLK_BACKSPACE, Key::character(ascii::kBackspace)},
    KeyRow{SDLK_TAB, Key::character(ascii::kTab)},
    KeyRow{SDLK_ESCAPE, Key::character(ascii::kEscape)},
    KeyRow{SDLK_UP, Key::extended(scan::kUp)},
    KeyRow{SDLK_DOWN, Key::extended(scan::kDown)},
    KeyRow{SDLK_LEFT, Key::extended(scan::kLeft)},
    KeyRow{SDLK_RIGHT, Key::extended(scan::kRight)},
    KeyRow{SDLK_HOME, Key::extended(scan::kHome)},
    KeyRow{SDLK_END, Key::extended(scan::kEnd)},
    KeyRow{SDLK_PAGEUP, Key::extended(scan::kPageUp)},
    KeyRow{SDLK_PAGEDOWN, Key::extended(scan::kPageDown)},
    KeyRow{SDLK_INSERT, Key::extended(scan::kInsert)},
    KeyRow{SDLK_DELETE, Key::extended(scan::kDelete)},
    KeyRow{SDLK_F1, Key::extended(scan::function_key(1))},
    KeyRow{SDLK_F2, Key::extended(scan::function_key(2))},
    KeyRow{SDLK_F3, Key::extended(scan::function_key(3))},
    KeyRow{SDLK_F4, Key::extended(scan::function_key(4))},
    KeyRow{SDLK_F5, Key::extended(scan::function_key(5))},
    KeyRow{SDLK_F6, Key::extended(scan::function_key(6))},
    KeyRow{SDLK_F7, Key::extended(scan::function_key(7))},
    KeyRow{SDLK_F8, Key::extended(scan::function_key(8))},
    KeyRow{SDLK_F9, Key::extended(scan::function_key(9))},
};

// The keypad with Num Lock off works as the cursor block; with it on, digits come as text.
constexpr std::array kKeypadKeys{
    KeyRow{SDLK_KP_8, Key::extended(scan::kUp)},
    KeyRow{SDLK_KP_2, Key::extended(scan::kDown)},
    KeyRow{SDLK_KP_4, Key::extended(scan::kLeft)},
    KeyRow{SDLK_KP_6, Key::extended(scan::kRight)},
    KeyRow{SDLK_KP_7, Key::extended(scan::kHome)},
    KeyRow{SDLK_KP_1, Key::extended(scan::kEnd)},
    KeyRow{SDLK_KP_9, Key::extended(scan::kPageUp)},
    KeyRow{SDLK_KP_3, Key::extended(scan::kPageDown)},
    KeyRow{SDLK_KP_0, Key::extended(scan::kInsert)},
    KeyRow{SDLK_KP_PERIOD, Key::extended(scan::kDelete)},
};

template <std::size_t N>
std::optional<Key> look_up(const std::array<KeyRow, N>& table, SDL_Keycode sym) {
  for (const KeyRow& row : table) {
    if (row.sym == sym) return row.key;
  }
  return std::nullopt;
}

// Alt as a chord key: AltGr (Mode) and Ctrl+Alt type characters on many layouts instead.
bool alt_chord(Uint16 mod) {
  return (mod & KMOD_ALT) != 0 && (mod & (KMOD_CTRL | KMOD_MODE)) == 0;
}

// Ctrl as the window's chord key; Ctrl+Alt types characters on many layouts.
bool ctrl_chord(Uint16 mod) {
  return (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_MODE)) == 0;
}

KeyOutcome one_key(Key key) {
  return {{key}, std::nullopt};
}

// The keys the front ends' table names, as the window's key codes give them.
std::optional<ChordKey> chord_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ChordKey::Enter;
    case SDLK_F10:
      return ChordKey::F10;
    case SDLK_F11:
      return ChordKey::F11;
    case SDLK_F12:
      return ChordKey::F12;
    case SDLK_PAUSE:
      return ChordKey::Pause;
    case SDLK_UP:
      return ChordKey::Up;
    case SDLK_DOWN:
      return ChordKey::Down;
    case SDLK_LEFT:
      return ChordKey::Left;
    case SDLK_RIGHT:
      return ChordKey::Right;
    case SDLK_HOME:
      return ChordKey::Home;
    case SDLK_0:
    case SDLK_KP_0:
      return ChordKey::Digit0;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return ChordKey::Ctrl;
    default:
      if (sym >= SDLK_a && sym <= SDLK_z) return letter_key(static_cast<char>(sym));
      return std::nullopt;
  }
}

// The modifiers as the window counts them: Ctrl and Alt each only without the other (and AltGr).
uint8_t chord_modifiers(Uint16 mod) {
  uint8_t modifiers = kNoModifier;
  if (ctrl_chord(mod)) modifiers |= kCtrl;
  if (alt_chord(mod)) modifiers |= kAlt;
  if ((mod & KMOD_SHIFT) != 0) modifiers |= kShift;
  return modifiers;
}

}  // namespace

KeyOutcome KeyTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return key_down(event.key);
    case SDL_KEYUP: {
      // Letting go of Right ends a fast-forward, of Left a rewind, of Ctrl either.
      const SDL_Keycode sym = event.key.keysym.sym;
      std::erase(held_for_window_, sym);
      const std::optional<ChordKey> key = chord_key(sym);
      if (!key) return {};
      if (const std::optional<Control> released = release_action(FrontEndKind::Window, *key)) {
        return {{}, *released};
      }
      return {};
    }
    case SDL_TEXTINPUT:
      return text_input(event.text);
    default:
      return {};
  }
}

// The window's keys in the front ends' table, and Escape in a program that reads no keys.
std::optional<KeyAction> KeyTranslator::window_key(const SDL_KeyboardEvent& key) const {
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_ESCAPE && escape_quits_) return Control::EndProgram;
  const std::optional<ChordKey> chord = chord_key(sym);
  if (!chord) return std::nullopt;
  return chord_action(FrontEndKind::Window, {*chord, chord_modifiers(key.keysym.mod)});
}

KeyOutcome KeyTranslator::key_down(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  const bool alt = alt_chord(mod);
  swallow_text_ = alt;
  // Its repeats; a fresh press means its release went unseen.
  if (const auto held = std::find(held_for_window_.begin(), held_for_window_.end(), sym);
      held != held_for_window_.end()) {
    if (key.repeat != 0) {
      swallow_text_ = true;
      return {};
    }
    held_for_window_.erase(held);
  }
  if (const std::optional<KeyAction> window = window_key(key)) {
    swallow_text_ = true;
    held_for_window_.push_back(sym);
    // The window's own keys act once per press, not again while held.
    return key.repeat != 0 ? KeyOutcome{} : KeyOutcome{{}, *window};
  }
  if (alt && sym >= SDLK_a && sym <= SDLK_z) {
    return one_key(Key::extended(scan::alt_letter(static_cast<char>(sym))));
  }
  if (auto plain = look_up(kPlainKeys, sym)) return one_key(*plain);
  if ((mod & KMOD_NUM) == 0) {
    if (auto keypad = look_up(kKeypadKeys, sym)) return one_key(*keypad);
  }
  return {};
}

KeyOutcome KeyTranslator::text_input(const SDL_TextInputEvent& text) {
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  KeyOutcome outcome;
  // Only printable ASCII has a glyph the programs can rely on; other characters are dropped.
  for (const char c : text.text) {
    if (c == '\0') break;
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) outcome.keys.push_back(Key::character(byte));
  }
  return outcome;
}

}  // namespace scr
