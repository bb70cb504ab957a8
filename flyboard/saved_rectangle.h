// The 61 x 49 rectangle saved under the ownship symbol, cut down to the part on the screen.
// The position is never limited, so near an edge only that part is captured and put back, and
// far away nothing is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "services/types.h"

namespace flyboard {

inline constexpr int kSavedHalfWidth = 30;
inline constexpr int kSavedHalfHeight = 24;

struct ScreenRect {
  int16_t x0, y0, x1, y1;  // inclusive corners, on the screen
  friend bool operator==(ScreenRect, ScreenRect) = default;
};

inline std::optional<ScreenRect> saved_rectangle_on_screen(int16_t centre_x, int16_t centre_y) {
  const int x0 = std::max(centre_x - kSavedHalfWidth, 0);
  const int y0 = std::max(centre_y - kSavedHalfHeight, 0);
  const int x1 = std::min(centre_x + kSavedHalfWidth, scr::kWidth - 1);
  const int y1 = std::min(centre_y + kSavedHalfHeight, scr::kHeight - 1);
  if (x0 > x1 || y0 > y1) return std::nullopt;
  return ScreenRect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                    static_cast<int16_t>(y1)};
}

// Does to a saved rectangle (top-left corner at `saved_x`, `saved_y` on the screen) what
// placing `image` there at `image_x`, `image_y` with exclusive or does to the page, where the
// two overlap. Drawing that lands
// on a page while the symbol covers it must also land in the background saved there, or
// putting that background back would undo it.
void xor_into_saved(scr::ImageBuffer& saved, int saved_x, int saved_y,
                    const scr::ImageBuffer& image, int image_x, int image_y);

}  // namespace flyboard
