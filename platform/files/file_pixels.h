// How many pixels a picture file gives each screen pixel.
#pragma once

namespace scr {

// 2 x 3 device pixels for each screen pixel, as the default window shows it (1440 x 1044), or
// the screen's own 720 x 348.
enum class FilePixels { Window, Screen };

}  // namespace scr
