// The terminal backend: the visible page in sixel graphics, kitty's graphics or text in the
// terminal on standard output, keys from standard input in raw mode, program time paced by the
// real clock, tones as the terminal's bell or not at all (terminal_platform.cpp).
#pragma once

#include <memory>

#include "platform/common/backend.h"
#include "services/platform.h"

namespace scr {

// Throws BackendUnavailable when standard output is not a terminal. The script, if any, plays
// against program time as in the window; the run ends after settings.max_time_s if that is set.
// With context.bell, each tone rings the terminal's bell.
std::unique_ptr<Platform> make_terminal_platform(BackendContext context);

}  // namespace scr
