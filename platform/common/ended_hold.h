// The end held: in a window or a terminal, a program that ends itself leaves its last picture
// with a note, so that the run can still be gone back in; any other key closes it. The loop's
// side is PacedLoop::hold_end (ended_hold.cpp); the words are here, for every front end that
// tells of a program's end.
#pragma once

#include <string>
#include <string_view>

#include "platform/common/front_end.h"

namespace scr {

// "WAYPLOT5 has ended": how every front end first tells that the program ended itself.
std::string ended_text(std::string_view program);

// The note beside the held picture: "WAYPLOT5 has ended — Ctrl+Left goes back, Ctrl+Home starts
// again, any other key closes".
std::string ended_note(std::string_view program);

// What a control does while the end is held: going back goes on as in a live run; what leaves the
// run where it is (letting go of a key held before, mute, the help shown and put away) passes to
// the loop as then, the end still held; the rest closes the picture.
enum class HeldControl { GoesBack, Passes, Closes };
HeldControl held_control(Control control);

}  // namespace scr
