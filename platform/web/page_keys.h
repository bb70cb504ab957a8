// What a browser KeyboardEvent means to the program: keys as read_key returns them (a function
// key reaches its trap through Keyboard::press), or something asked of the run or the page. Plain
// C++ so that it is tested natively; the browser build feeds it from its keydown listener.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/front_end.h"
#include "platform/common/front_end_keys.h"
#include "services/keyboard.h"

namespace scr {

// The fields of a KeyboardEvent that decide the key.
struct BrowserKey {
  std::string_view key;   // "a", "A", "Enter", "PageDown", "F1", ... (layout and Shift applied)
  std::string_view code;  // "KeyQ", "Numpad8", ...: the physical key, for Alt chords
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool shift = false;
  bool repeat = false;
  bool released = false;  // a keyup
};

struct PageKeyOutcome {
  std::vector<Key> keys;
  std::optional<Control> control;  // asked of the run (pause, speed, fast-forward, quit)
  bool fullscreen = false;         // Alt+Enter: the page's full screen on / off
  // The browser's own action for the key (help on F1, scrolling on Page Down, a menu on Alt+F,
  // printing on Ctrl+P) is prevented exactly for the keys that mean something here, held ones
  // included.
  bool handled = false;
  bool record = false;  // Shift+F12: a recording of the canvas on / off
  bool help = false;    // F10: the keys over the picture, program time standing still
  friend bool operator==(const PageKeyOutcome&, const PageKeyOutcome&) = default;
};

// With escape_quits, Escape ends the run instead of reaching the program. The page takes Pause,
// Ctrl+P, Ctrl+0, Ctrl+Up / Ctrl+Down, held Ctrl+Right (its release ends the fast-forward) and
// Ctrl+Q; every other Ctrl or Meta chord is left to the browser (new tab or window, closing,
// switching tabs), as are F11, F12, dead keys and characters beyond ASCII.
PageKeyOutcome translate_browser_key(const BrowserKey& event, bool escape_quits);

// translate_browser_key for the page's keyboard, where a key pressed for something asked of the
// run or the page stays theirs until it is let go: with its Ctrl let go first, its repeats are
// not the program's plain keys (nor the browser's, which would scroll).
class PageKeyTranslator {
 public:
  explicit PageKeyTranslator(bool escape_quits) : escape_quits_(escape_quits) {}
  PageKeyOutcome translate(const BrowserKey& event);
  // The focus went elsewhere, and with it the releases of the keys held now.
  void forget_held() { held_.clear(); }

 private:
  bool escape_quits_;
  // The physical keys (KeyboardEvent.code, or .key where no code is given) held since.
  std::vector<std::string> held_;
};

// A key of the page's on-screen keypad, named as a script's `key` command names it ("F1", "PgUp",
// "Alt+Q", "Esc", "7"); Escape ends the run where it ends it from the keyboard. Nothing for a
// name no script knows.
PageKeyOutcome translate_script_key(std::string_view name, bool escape_quits);

}  // namespace scr
