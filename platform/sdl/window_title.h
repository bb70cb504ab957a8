// The window's title: the program's name, and how its time runs when that is not as usual.
#pragma once

#include <string>
#include <string_view>

namespace scr {

// "FLYBOARD", or with a status (platform/common/run_status.h) "FLYBOARD (paused, speed x2)".
std::string window_title(std::string_view name, std::string_view status);

}  // namespace scr
