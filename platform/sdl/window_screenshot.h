// F12 in the window: the visible page as a PNG in the current folder.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "services/display.h"

namespace scr {

// "<command>-YYYYmmdd-HHMMSS.png"; from the second shot within one second on, "-2", "-3", ...
// before ".png" (`number` counts from 1).
std::string screenshot_name(std::string_view command, const std::tm& local_time, int number = 1);

// Writes the page under the first such name not taken yet and returns it. Throws
// std::runtime_error when the file cannot be written.
std::string save_screenshot(const Display::PageBits& page, std::string_view command);

}  // namespace scr
