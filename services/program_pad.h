// Which of a program's keys a game controller's buttons stand for: plain data each program
// declares beside its keys (*_info.h), read by the pad translation (platform/common/
// pad_controls.h), help, the manual page and the page's tables. The front ends' own controls
// (Start, Back, the triggers) are the same for every program and live with the translation.
#pragma once

#include <string_view>

namespace scr {

// The pad's buttons that stand for program keys.
enum class PadGroup {
  Arrows,     // the d-pad and the left stick: Up Down Left Right, repeating while held
  A,          // one key
  B,          // one key
  Shoulders,  // the left and right shoulder buttons: two keys, repeating while held
};

struct PadKey {
  PadGroup group = PadGroup::A;
  // The keys, in the group's order, as a script's `key` line names them ("PgUp PgDn").
  std::string_view script_keys;
  // The key ends the program (or may, as FLYBOARD's Alt+Q outside a list): it is sent only once
  // the button has been held half a second, so that a knock on the pad does not end the run.
  bool ends_program = false;
};

}  // namespace scr
