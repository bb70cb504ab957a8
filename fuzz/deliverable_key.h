// The keys a PC keyboard delivers to a program: printable ASCII, Enter, Backspace, Tab, Escape,
// or an extended key (NUL and a scan code). Every key source must give only these.
#pragma once

#include "services/keyboard.h"

namespace scr::fuzz {

inline bool deliverable(Key key) {
  if (key.is_extended()) return key.scan != 0;
  return (key.ch >= 0x20 && key.ch < 0x7F) || key.ch == ascii::kEnter ||
         key.ch == ascii::kBackspace || key.ch == ascii::kTab || key.ch == ascii::kEscape;
}

}  // namespace scr::fuzz
