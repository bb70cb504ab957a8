// The 61 x 49 rectangle saved under the ownship symbol, cut down to the part on the screen.
// The position is never limited, so near an edge only that part is captured and put back, and
// far away nothing is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "types.h"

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

}  // namespace flyboard
