/*
 * Builds the window title, adding the status in parentheses unless it is empty.
 */
#include "platform/sdl/window_title.h"

namespace scr {

std::string window_title(std::string_view name, std::string_view status) {
  std::string title(name);
  if (!status.empty()) title.append(" (").append(status).append(")");
  return title;
}

}  // namespace scr
