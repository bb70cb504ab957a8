/*
 * Works out in device pixels where the picture goes and how large it is, all from the screen size
 * and the 1.5 row stretch. One group sizes a window from a scale, another shrinks a size to what
 * is available, and the last centres a rectangle in an output. Nothing is kept between calls.
 */
#include "platform/common/picture_layout.h"

#include <algorithm>
#include <cmath>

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
  // Scale 1 is returned unchecked, so a caller may still get a picture larger than `available`.
  while (s > 1) {
    const PixelSize size = picture_size(s);
    if (size.width <= available.width && size.height <= available.height) break;
    --s;
  }
  return s;
}

PixelSize shrink_to_fit(PixelSize wanted, PixelSize available) {
  const int64_t w = std::max(wanted.width, 1);
  const int64_t h = std::max(wanted.height, 1);
  const int64_t aw = std::max(available.width, 1);
  const int64_t ah = std::max(available.height, 1);
  if (w <= aw && h <= ah) return {static_cast<int>(w), static_cast<int>(h)};
  // Whichever side overshoots more decides.
  if (w * ah >= h * aw) {
    // Comparing cross products avoids fractions: 2000 x 1000 into 1000 x 800 gives 1600000 >=
    // 1000000, so the width decides and the result is 1000 x 500.
    return {static_cast<int>(aw), static_cast<int>(std::max<int64_t>(1, h * aw / w))};
  }
  return {static_cast<int>(std::max<int64_t>(1, w * ah / h)), static_cast<int>(ah)};
}

PixelRect picture_rect(PixelSize output) {
  const int64_t ow = std::max(output.width, 0);
  const int64_t oh = std::max(output.height, 0);
  int64_t w = ow;
  // Full width is tried first, rounded to the nearest row. For 1920 x 1080 that needs 1392 rows,
  // too many, so the height decides instead: 1490 x 1080 at x 215.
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
  const int k = std::min(std::max(output.width, 0) / (2 * kWidth),
                         std::max(output.height, 0) / (3 * kHeight));
  // An output under 1440 x 1044 gives k = 0, which would leave an empty picture.
  if (k < 1) return picture_rect(output);
  const int w = 2 * kWidth * k;
  const int h = 3 * kHeight * k;
  return {(output.width - w) / 2, (output.height - h) / 2, w, h};
}

}  // namespace scr
