// Names for the files a person asks for with a key or a button (pictures, recordings), dated in
// local time: the same rule in the folder a native program writes to and in a page's downloads.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace scr {

// "<command>-YYYYmmdd-HHMMSS<extension>"; from the second file within one second on, "-2", "-3",
// ... before the extension (`number` counts from 1).
std::string dated_name(std::string_view command, const std::tm& local_time, int number,
                       std::string_view extension);

// The local time now. Throws std::runtime_error where there is none.
std::tm local_time_now();

}  // namespace scr
