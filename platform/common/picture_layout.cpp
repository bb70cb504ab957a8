/*
 * Sizes and places the picture in device pixels. For a window, a scale becomes a size, which is
 * shrunk to the room left inside the frame and then centred; for drawing, a surface's size gives
 * the centred rectangle to paint, in whole steps or fitted. Nothing is kept between calls, and
 * products of two sides are taken in 64 bits so that they cannot overflow.
 */
#include "platform/common/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "services/types.h"

namespace scr {
namespace {

// Picture aspect as whole numbers: kWidth across to 1.5 x kHeight down.
constexpr int64_t kAspectWidth = 2 * kWidth;
constexpr int64_t kAspectHeight = 3 * kHeight;

}  // namespace

PixelSize picture_size(int scale) {
  const int s = std::clamp(scale, 1, kMaxScale);
  return {kWidth * s, static_cast<int>(std::lround(kHeight * 1.5 * s))};
}

int scale_that_fits(int scale, PixelSize available) {
  int s = std::clamp(scale, 1, kMaxScale);
  while (s > 1) {
    const PixelSize size = picture_size(s);
    if (size.width <= available.width && size.height <= available.height) break;
    --s;
  }
  return s;
}

// Cross-multiplying compares the two ratios without fractions: 1440 x 1044 into 1920 x 1000 is
// bound by its height and gives 1379 x 1000, the width rounded down so that it still fits.
PixelSize shrink_to_fit(PixelSize wanted, PixelSize available) {
  const int64_t w = std::max(wanted.width, 1);
  const int64_t h = std::max(wanted.height, 1);
  const int64_t aw = std::max(available.width, 1);
  const int64_t ah = std::max(available.height, 1);
  if (w <= aw && h <= ah) return {static_cast<int>(w), static_cast<int>(h)};
  // Whichever side overshoots more decides.
  if (w * ah >= h * aw) {
    return {static_cast<int>(aw), static_cast<int>(std::max<int64_t>(1, h * aw / w))};
  }
  return {static_cast<int>(std::max<int64_t>(1, w * ah / h)), static_cast<int>(ah)};
}

PixelRect window_rect(std::optional<int> scale, PixelRect usable, FrameBorders borders) {
  // A frame larger than the display (nonsense from a window manager) leaves no room; the window
  // still gets a size.
  const auto room_for = [](int64_t side, int64_t before, int64_t after) {
    return static_cast<int>(std::clamp<int64_t>(side - before - after, 1, INT32_MAX));
  };
  const PixelSize room{room_for(usable.width, borders.left, borders.right),
                       room_for(usable.height, borders.top, borders.bottom)};
  const PixelSize size = shrink_to_fit(picture_size(scale.value_or(kDefaultScale)), room);
  const auto place = [](int64_t start, int64_t before, int64_t side, int64_t length) {
    const int64_t at = start + before + (side - length) / 2;
    // Half the int range leaves room to add the window's size to its position without overflow.
    return static_cast<int>(std::clamp<int64_t>(at, INT32_MIN / 2, INT32_MAX / 2));
  };
  return {place(usable.x, borders.left, room.width, size.width),
          place(usable.y, borders.top, room.height, size.height), size.width, size.height};
}

PixelRect picture_rect(PixelSize output) {
  const int64_t ow = std::max(output.width, 0);
  const int64_t oh = std::max(output.height, 0);
  int64_t w = ow;
  // Full width is tried first, rounded to nearest; if too tall, the height rules instead: 1920 x
  // 1080 would need 1392 rows, so it gets 1490 x 1080 at x = 215.
  int64_t h = (ow * kAspectHeight + kAspectWidth / 2) / kAspectWidth;
  if (h > oh) {
    h = oh;
    w = (oh * kAspectWidth + kAspectHeight / 2) / kAspectHeight;
  }
  return {static_cast<int>((ow - w) / 2), static_cast<int>((oh - h) / 2), static_cast<int>(w),
          static_cast<int>(h)};
}

PixelRect picture_rect(PixelSize output, Scaling scaling) {
  if (scaling == Scaling::Fit) return picture_rect(output);
  // The tighter side sets k; 1920 x 1080 gives k = 1, hence 1440 x 1044 at (240, 18).
  const int k = std::min(std::max(output.width, 0) / (2 * kWidth),
                         std::max(output.height, 0) / (3 * kHeight));
  if (k < 1) return picture_rect(output);
  const int w = 2 * kWidth * k;
  const int h = 3 * kHeight * k;
  return {(output.width - w) / 2, (output.height - h) / 2, w, h};
}

}  // namespace scr
