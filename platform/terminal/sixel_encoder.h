// Sixel images of the page for terminals that show sixel graphics. Two colour registers, 0 dark
// and 1 lit, and every pixel of an image painted in one of them, so that an image replaces
// whatever the terminal showed under it (rows past the image's height are left alone).
#pragma once

#include <cstdint>
#include <string>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "services/display.h"

namespace scr {

struct SixelColours {
  uint32_t dark_rgb = 0x000000;  // 0xRRGGBB
  uint32_t lit_rgb = 0xFFFFFF;
};

// Appends one sixel image (DCS ... ST) showing `region` of the picture that `map` scales the
// page to. `region` is in picture pixels, relative to the picture's top-left; it is clipped to
// the picture, and nothing is appended when nothing is left.
void append_sixel(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                  SixelColours colours, std::string& out);

}  // namespace scr
