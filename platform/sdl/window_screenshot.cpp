/*
 * Turns a page into a PNG file in two steps: a free dated name is chosen first, then the picture
 * is written to it.
 */
#include "platform/sdl/window_screenshot.h"

#include "platform/files/dated_name.h"
#include "platform/files/shown_picture.h"

namespace scr {

std::string screenshot_name(std::string_view command, const std::tm& local_time, int number) {
  return dated_name(command, local_time, number, ".png");
}

std::string save_screenshot(const Display::PageBits& page, std::string_view command,
                            FilePixels pixels, uint32_t lit_rgb, std::string_view folder) {
  std::string name = unused_dated_name(folder, command, ".png");
  // A failed write throws, so the caller gets a path only for a finished picture.
  write_shown_png(page, pixels, lit_rgb, name);
  return name;
}

}  // namespace scr
