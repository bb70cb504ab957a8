// Every test program starts with the environment the tests assume, whatever the shell running
// them has: SDL's offscreen video and dummy audio (a window test must not open one on the
// developer's desktop, nor sound), and kept settings in a folder of the suite's own (a window
// or terminal run must not start from the developer's). Compiled into each test program; a test
// that needs a real display or audio device sets its own.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", SCR_TEST_CONFIG_HOME, 1);
  return true;
}();

}  // namespace
