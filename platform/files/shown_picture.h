// The page as a viewer sees it, as a PNG file: lit pixels in the phosphor's colour on black, at
// the default window's pixels or the screen's own. (A script's snapshot keeps the page's exact
// pixels in white: png_writer.h.)
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/file_pixels.h"
#include "services/display.h"

namespace scr {

// `lit_rgb` is the phosphor's colour (ARGB; the alpha byte is ignored). Throws
// std::runtime_error naming the file and the reason when it cannot be written.
void write_shown_png(const Display::PageBits& page, FilePixels pixels, uint32_t lit_rgb,
                     const std::string& path);

}  // namespace scr
