#include "platform/sdl/window_title.h"

namespace scr {

std::string window_title(std::string_view name, std::string_view status) {
  std::string title(name);
  if (!status.empty()) title.append(" (").append(status).append(")");
  // On X11, SDL sets the title a window manager reads (_NET_WM_NAME) only when all of it has
  // characters of the process's locale, which for the programs is "C": the statuses' one
  // character beyond it, the dash, is written as one that has.
  constexpr std::string_view kDash = "\u2014";
  for (std::size_t at = title.find(kDash); at != std::string::npos; at = title.find(kDash, at)) {
    title.replace(at, kDash.size(), "-");
  }
  return title;
}

}  // namespace scr
