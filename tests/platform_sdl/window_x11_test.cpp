// The window on a real X server (Xvfb), for what SDL's offscreen driver cannot show.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace scr {
namespace {

// A window made far larger than any screen (a bare X server has no window manager to hold it
// to its size hints) is set back to what a window surface can hold, and the run goes on.
TEST(WindowX11, AWindowMadeHugeDoesNotBringTheProgramDown) {
  const testing_support::XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const pid_t program = testing_support::start_process(FLYBOARD_PROGRAM, {"--max-time", "5"}, ".");
  std::string window;
  for (int i = 0; i < 600 && window.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = testing_support::output_of("xdotool search --name '^FLYBOARD' 2>/dev/null | head -1");
    if (!window.empty() && window.back() == '\n') window.pop_back();
  }
  ASSERT_FALSE(window.empty()) << "no window";
  EXPECT_EQ(std::system(("xdotool windowsize " + window + " 33000 33000").c_str()), 0);
  const int status = testing_support::wait_process(program);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EQ(status, 0);
}

// On a desktop whose usable area leaves out a panel (_NET_WORKAREA, as a window manager with a
// dock sets it), the default window fits that area whole: no window manager has to shrink it,
// and it starts as large as fits, at the picture's shape.
TEST(WindowX11, TheDefaultWindowFitsTheUsableArea) {
  const testing_support::XServer server("1366x768x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.display().c_str(), 1);
  ASSERT_EQ(std::system("xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 40, 1366, 728'"),
            0);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const pid_t program = testing_support::start_process(FLYBOARD_PROGRAM, {"--max-time", "3"}, ".");
  std::string window;
  for (int i = 0; i < 600 && window.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = testing_support::output_of("xdotool search --name '^FLYBOARD' 2>/dev/null | head -1");
    if (!window.empty() && window.back() == '\n') window.pop_back();
  }
  ASSERT_FALSE(window.empty()) << "no window";
  // "Position: X,Y (screen: 0)" and "Geometry: WxH".
  const std::string geometry =
      testing_support::output_of("xdotool getwindowgeometry " + window + " 2>/dev/null");
  int x = -1, y = -1, width = 0, height = 0;
  const std::size_t at = geometry.find("Position: ");
  const std::size_t size = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  ASSERT_NE(size, std::string::npos) << geometry;
  ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y), 2) << geometry;
  ASSERT_EQ(std::sscanf(geometry.c_str() + size, "Geometry: %dx%d", &width, &height), 2)
      << geometry;
  const int status = testing_support::wait_process(program);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EQ(status, 0);
  EXPECT_GE(y, 40);
  EXPECT_GE(x, 0);
  EXPECT_LE(y + height, 768);
  EXPECT_LE(x + width, 1366);
  EXPECT_GT(height, 728 * 9 / 10) << "as large as fits, less a title bar";
  EXPECT_NEAR(width * 1.0 / height, 1440.0 / 1044, 0.01);
}

}  // namespace
}  // namespace scr
