// Where the picture goes on a surface of device pixels (a window, a canvas, a terminal, a
// recording): the screen's pixels are about 1.55 times taller than wide, shown 1.5 times as many
// rows down as columns across.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/common/platform_settings.h"
#include "recording/pixel_rect.h"

namespace scr {

// The window's size is --scale times 720 x 522; 8 is as large as an 8K desktop takes.
constexpr int kDefaultScale = 2;
constexpr int kMaxScale = 8;

// The picture at `scale` pixels across per screen pixel and 1.5 x scale down (1440 x 1044 at
// the default 2). Scales below 1 count as 1, above kMaxScale as kMaxScale.
PixelSize picture_size(int scale);

// The largest scale from 1 to `scale` whose picture_size fits into `available`; 1 when none
// does.
int scale_that_fits(int scale, PixelSize available);

// `wanted` shrunk, keeping its aspect, until it fits into `available` (never grown, never
// below 1 x 1).
PixelSize shrink_to_fit(PixelSize wanted, PixelSize available);

// Room a window manager's frame takes on each side of a window's client area.
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(FrameBorders, FrameBorders) = default;
};

// Where a window's client area goes on a display whose usable area (the desktop less its panels)
// is `usable`, for a frame of `borders`: picture_size(scale) (kDefaultScale when none is asked
// for) where it fits with its frame, else the largest size of the picture's aspect that does, so
// that no window manager has to shrink it; centred, its frame wholly on the usable area.
PixelRect window_rect(std::optional<int> scale, PixelRect usable, FrameBorders borders);

// The largest rectangle of the picture's aspect inside `output`, centred.
PixelRect picture_rect(PixelSize output);

// Integer: the largest 2k x 3k device pixels per screen pixel that fits (1440 x 1044,
// 2880 x 2088, ...), so that every one-pixel line has one width; where not even 2 x 3 fits, the
// fitted rectangle above. Fit: always the fitted rectangle.
PixelRect picture_rect(PixelSize output, Scaling scaling);

}  // namespace scr
