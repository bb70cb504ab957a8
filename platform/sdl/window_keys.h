// What a keyboard event in the window means to the program: keys as read_key returns them (a
// function key reaches its trap through Keyboard::press), or a command for the window itself.
#pragma once

#include <SDL2/SDL_events.h>

#include <optional>
#include <vector>

#include "services/keyboard.h"

namespace scr {

// The window's own keys; none of them reaches the program.
enum class WindowCommand {
  None,
  ToggleFullscreen,
  Screenshot,
  ToggleRecording,  // Shift+F12
  Quit,
  EndProgram,  // Escape in a program that reads no keys
  TogglePause,
  SpeedUp,
  SpeedDown,
  SpeedReset,
  FastForwardStart,  // while Ctrl+Right is held
  FastForwardStop,
  RewindStart,  // while Ctrl+Left is held
  RewindStop,
  HeldKeysLetGo,  // Ctrl let go: whatever it held ends
  ToStart,        // Ctrl+Home
  ToggleScaling,
};

struct KeyOutcome {
  std::vector<Key> keys;
  WindowCommand command = WindowCommand::None;
  friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

// Ordinary characters come from text events (so Shift and the keyboard layout apply); Enter,
// Backspace, Escape, Tab, the extended keys and Alt chords come from key-down events. The only
// state is that an Alt chord or a window key swallows the text event the system may send after
// it. Releasing Right or Ctrl ends a fast-forward, Left or Ctrl a rewind.
class KeyTranslator {
 public:
  // With escape_quits, Escape ends the run instead of reaching the program.
  explicit KeyTranslator(bool escape_quits) : escape_quits_(escape_quits) {}
  KeyOutcome translate(const SDL_Event& event);

 private:
  KeyOutcome key_down(const SDL_KeyboardEvent& key);
  std::optional<WindowCommand> window_key(const SDL_KeyboardEvent& key) const;
  KeyOutcome text_input(const SDL_TextInputEvent& text);

  bool escape_quits_;
  bool swallow_text_ = false;
};

}  // namespace scr
