// Snapshots of a page as PNG files, lit pixels white and dark black.
#pragma once

#include <string>

#include "display.h"

namespace scr {

// Throws std::runtime_error when the file cannot be written.
void write_page_png(const Display::PageBits& page, const std::string& path);

}  // namespace scr
