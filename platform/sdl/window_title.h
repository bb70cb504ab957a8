// The window's title: the program's name, and how its time runs when that is not as usual.
#pragma once

#include <string>
#include <string_view>

namespace scr {

// "2", "1/8", "0.7": a factor as the title shows it.
std::string speed_text(double factor);

// "FLYBOARD", "FLYBOARD (paused)", "FLYBOARD (speed x4)", "FLYBOARD (paused, speed x1/8)",
// "FLYBOARD (fast-forward)".
std::string window_title(std::string_view name, bool paused, double factor, bool fast_forward);

}  // namespace scr
