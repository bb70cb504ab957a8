#include "platform/sdl/window_keys.h"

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
    KeyRow{SDLK_F10, Key::extended(scan::function_key(10))},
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
  return {{key}, WindowCommand::None};
}
KeyOutcome command(WindowCommand c) {
  return {{}, c};
}

}  // namespace

KeyOutcome KeyTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return key_down(event.key);
    case SDL_KEYUP: {
      // Letting go of Right ends a fast-forward, of Left a rewind, of Ctrl either.
      const SDL_Keycode sym = event.key.keysym.sym;
      if (sym == SDLK_RIGHT) return command(WindowCommand::FastForwardStop);
      if (sym == SDLK_LEFT) return command(WindowCommand::RewindStop);
      if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) return command(WindowCommand::HeldKeysLetGo);
      return {};
    }
    case SDL_TEXTINPUT:
      return text_input(event.text);
    default:
      return {};
  }
}

// The window's keys: F11 or Alt+Enter, F12 and Shift+F12, Pause, Ctrl with P, Q, S, Up, Down, 0,
// Right, Left or Home, and Escape in a program that reads no keys.
std::optional<WindowCommand> KeyTranslator::window_key(const SDL_KeyboardEvent& key) const {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (sym == SDLK_F11 || (alt_chord(mod) && enter)) return WindowCommand::ToggleFullscreen;
  if (sym == SDLK_F12) {
    return (mod & KMOD_SHIFT) != 0 ? WindowCommand::ToggleRecording : WindowCommand::Screenshot;
  }
  if (sym == SDLK_PAUSE) return WindowCommand::TogglePause;
  if (sym == SDLK_ESCAPE && escape_quits_) return WindowCommand::EndProgram;
  if (!ctrl_chord(mod)) return std::nullopt;
  switch (sym) {
    case SDLK_p:
      return WindowCommand::TogglePause;
    case SDLK_q:
      return WindowCommand::Quit;
    case SDLK_s:
      return WindowCommand::ToggleScaling;
    case SDLK_UP:
      return WindowCommand::SpeedUp;
    case SDLK_DOWN:
      return WindowCommand::SpeedDown;
    case SDLK_0:
    case SDLK_KP_0:
      return WindowCommand::SpeedReset;
    case SDLK_RIGHT:
      return WindowCommand::FastForwardStart;
    case SDLK_LEFT:
      return WindowCommand::RewindStart;
    case SDLK_HOME:
      return WindowCommand::ToStart;
    default:
      return std::nullopt;
  }
}

KeyOutcome KeyTranslator::key_down(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  const bool alt = alt_chord(mod);
  swallow_text_ = alt;
  if (const std::optional<WindowCommand> window = window_key(key)) {
    swallow_text_ = true;
    // The window's own keys act once per press, not again while held.
    return key.repeat != 0 ? KeyOutcome{} : command(*window);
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
