// Snapshots of a page as PNG files, lit pixels white and dark black.
#pragma once

#include <string>

#include "services/display.h"

namespace scr {

// The PNG file's bytes. Throws std::runtime_error with the reason (out of memory).
std::string encode_page_png(const Display::PageBits& page);
// Throws std::runtime_error naming the file and the reason when it cannot be written.
void write_page_png(const Display::PageBits& page, const std::string& path);

}  // namespace scr
