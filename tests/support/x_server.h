// A real X server (Xvfb) of a test's own, on a display number it picks, for what only a real X
// server shows: window manager properties, a window made larger than any screen.
#pragma once

#include <sys/types.h>

#include <string>

namespace scr::testing_support {

class XServer {
 public:
  // Starts Xvfb with one screen of that size; display() is empty when it did not start.
  explicit XServer(const std::string& screen = "1600x1200x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace scr::testing_support
