// Turning a packed 1-bit page into the 32-bit pixels of the window's texture. A table gives the
// eight pixels of every possible byte, so a repaint copies 90 table rows per screen row.
#pragma once

#include <array>
#include <cstdint>

#include "display.h"

namespace scr {

using PixelLut = std::array<std::array<uint32_t, 8>, 256>;

// lit and dark are ARGB8888 values.
PixelLut make_pixel_lut(uint32_t lit, uint32_t dark);

// Writes kWidth x kHeight pixels; `pitch_bytes` is the distance between rows of `pixels`.
void page_to_pixels(const Display::PageBits& page, const PixelLut& lut, void* pixels,
                    int pitch_bytes);

}  // namespace scr
