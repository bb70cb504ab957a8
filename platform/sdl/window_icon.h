// The window's icon: the program's own mark, in the phosphor's colour.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/common/program_icon.h"

namespace scr {

// Gives `window` the icon (nothing for an icon of size 0 or whose levels do not fill it);
// `lit_argb` is the phosphor's colour.
void set_window_icon(SDL_Window* window, const ProgramIcon& icon, uint32_t lit_argb);

}  // namespace scr
