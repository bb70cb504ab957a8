// Names for files a user asks for with a key (screenshots, recordings).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace scr {

// "<command>-YYYYmmdd-HHMMSS<extension>"; from the second file within one second on, "-2", "-3",
// ... before the extension (`number` counts from 1).
std::string dated_name(std::string_view command, const std::tm& local_time, int number,
                       std::string_view extension);

// The first such name in `folder` for the present second that no file has yet, as the folder's
// path, "/" and the name. Throws std::runtime_error when there is none.
std::string unused_dated_name(std::string_view folder, std::string_view command,
                              std::string_view extension);

}  // namespace scr
