// What a browser KeyboardEvent means to the program: keys as read_key returns them (a function
// key reaches its trap through Keyboard::press), or a command for the page. Plain C++ so that
// it is tested natively; the browser build feeds it from its keydown listener.
#pragma once

#include <string_view>
#include <vector>

#include "services/keyboard.h"

namespace scr {

// The fields of a KeyboardEvent that decide the key.
struct BrowserKey {
  std::string_view key;   // "a", "A", "Enter", "PageDown", "F1", ... (layout and Shift applied)
  std::string_view code;  // "KeyQ", "Numpad8", ...: the physical key, for Alt chords
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool repeat = false;
};

enum class PageCommand { None, ToggleFullscreen, Quit };

struct PageKeyOutcome {
  std::vector<Key> keys;
  PageCommand command = PageCommand::None;
  // The browser's own action for the key (help on F1, scrolling on Page Down, a menu on Alt+F)
  // is prevented exactly for the keys that mean something here, held ones included.
  bool handled = false;
  friend bool operator==(const PageKeyOutcome&, const PageKeyOutcome&) = default;
};

// With escape_quits, Escape ends the run instead of reaching the program. Keys the programs
// cannot see (Ctrl chords, F11, F12, dead keys, characters beyond ASCII) are left to the browser.
PageKeyOutcome translate_browser_key(const BrowserKey& event, bool escape_quits);

}  // namespace scr
