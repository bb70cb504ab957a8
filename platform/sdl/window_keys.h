// What a keyboard event in the window means to the program: keys as read_key returns them (a
// function key reaches its trap through Keyboard::press), or a key of the front ends' table:
// something asked of the run or of the window itself.
#pragma once

#include <SDL2/SDL_events.h>

#include <optional>
#include <vector>

#include "platform/common/front_end_keys.h"
#include "services/keyboard.h"

namespace scr {

struct KeyOutcome {
  std::vector<Key> keys;
  // A key of the front ends' table (platform/common/front_end_keys.h), or Escape where it quits.
  std::optional<KeyAction> action;
  friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

// Ordinary characters come from text events (so Shift and the keyboard layout apply); Enter,
// Backspace, Escape, Tab, the extended keys and Alt chords come from key-down events. The only
// state is that an Alt chord or a window key swallows the text event the system may send after
// it. Releasing Right or Ctrl ends a fast-forward, Left or Ctrl a rewind. A key pressed for a
// window key is the window's until it is let go: with its Ctrl let go first, its repeats are not
// the program's plain keys.
class KeyTranslator {
 public:
  // With escape_quits, Escape ends the run instead of reaching the program.
  explicit KeyTranslator(bool escape_quits) : escape_quits_(escape_quits) {}
  KeyOutcome translate(const SDL_Event& event);
  // The focus went elsewhere, and with it the releases of the keys held now.
  void forget_held() { held_for_window_.clear(); }

 private:
  KeyOutcome key_down(const SDL_KeyboardEvent& key);
  std::optional<KeyAction> window_key(const SDL_KeyboardEvent& key) const;
  KeyOutcome text_input(const SDL_TextInputEvent& text);

  bool escape_quits_;
  bool swallow_text_ = false;
  // Keys held down since they made a window key, until their release.
  std::vector<SDL_Keycode> held_for_window_;
};

}  // namespace scr
