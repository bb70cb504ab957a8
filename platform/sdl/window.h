// The window backend (SDL2): the visible page in a window, the keyboard, the tone, program time
// paced by the real clock (window_sdl.cpp).
#pragma once

#include <memory>

#include "platform/common/backend.h"
#include "services/platform.h"

namespace scr {

// Throws BackendUnavailable when no display can be opened. The script, if any, plays against
// program time as it does headless; the run ends after settings.max_time_s if that is set.
// Shift+F12 turns context.recording (if any) on and off; the title says when it records.
std::unique_ptr<Platform> make_window_platform(BackendContext context);

}  // namespace scr
