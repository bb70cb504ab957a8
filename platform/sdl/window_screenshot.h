// F12 in the window: the visible page as a PNG in the save folder (save_folder.h), as the window
// shows it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/files/file_pixels.h"
#include "services/display.h"

namespace scr {

// "<command>-YYYYmmdd-HHMMSS.png"; from the second shot within one second on, "-2", "-3", ...
// before ".png" (`number` counts from 1).
std::string screenshot_name(std::string_view command, const std::tm& local_time, int number = 1);

// Writes the page in the phosphor's colour `lit_rgb` at `pixels` (the default window's 2 x 3 a
// screen pixel, whatever size the window has now, or the screen's own) under the first such
// name not taken yet in `folder` and returns its path. Throws std::runtime_error when the file
// cannot be written.
std::string save_screenshot(const Display::PageBits& page, std::string_view command,
                            FilePixels pixels, uint32_t lit_rgb, std::string_view folder);

}  // namespace scr
