#include "platform/sdl/window_icon.h"

#include <vector>

namespace scr {

void set_window_icon(SDL_Window* window, const ProgramIcon& icon, uint32_t lit_argb) {
  const auto pixels = static_cast<std::size_t>(icon.size) * static_cast<std::size_t>(icon.size);
  if (icon.size <= 0 || icon.grey.size() != pixels) return;
  std::vector<uint32_t> argb = tinted_argb(icon.grey, lit_argb, icon.alpha);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      argb.data(), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
  // Without the surface the window keeps the system's icon: nothing else depends on it.
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
}

}  // namespace scr
