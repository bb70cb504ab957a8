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

}  // namespace
}  // namespace scr
