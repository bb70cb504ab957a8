// The window's icon as a window manager sees it: each program run on a real X server (Xvfb),
// its _NET_WM_ICON read back with xprop and compared with the 64 x 64 icon the desktop gets.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/x_server.h"

namespace {

using std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

// A program run on the X server `display`, ended and reaped when it goes out of scope.
class WindowRun {
 public:
  WindowRun(const char* program, const std::string& display, const std::string& dir) {
    // The child takes this process's environment as it is when it starts.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    pid_ = scr::testing_support::start_process(program, {"--max-time", "600"}, dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~WindowRun() { scr::testing_support::end_process(pid_); }
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

 private:
  pid_t pid_ = -1;
};

// The icon's numbers as xprop gives them (width, height, then ARGB pixels); empty until the
// window with that title has one.
std::vector<unsigned long> window_icon(const std::string& display, const std::string& title) {
  std::istringstream tree(
      scr::testing_support::output_of("xwininfo -display " + display + " -root -tree"));
  std::string line, id;
  while (std::getline(tree, line)) {
    if (line.find("\"" + title + "\"") != std::string::npos) {
      std::istringstream(line) >> id;
      break;
    }
  }
  if (id.empty()) return {};
  std::string text =
      scr::testing_support::output_of("xprop -display " + display + " -id " + id +
                                      " -notype -f _NET_WM_ICON 32c ' $0+\\n' _NET_WM_ICON");
  const std::size_t start = text.find_first_of("0123456789");
  if (text.rfind("_NET_WM_ICON", 0) != 0 || start == std::string::npos) return {};
  std::vector<unsigned long> numbers;
  std::istringstream values(text.substr(start));
  for (std::string value; std::getline(values, value, ',');) {
    numbers.push_back(std::stoul(value));
  }
  return numbers;
}

TEST(WindowIcon, EachProgramsWindowShowsItsOwnIcon) {
  struct Case {
    const char* program;
    const char* title;
    const char* command;
  };
  const Case cases[] = {{FLYBOARD_PROGRAM, "FLYBOARD", "flyboard"},
                        {WAYPLOT5_PROGRAM, "WAYPLOT5", "wayplot5"},
                        {GLIDEVUE_PROGRAM, "GLIDEVUE", "glidevue"}};
  const scr::testing_support::XServer server;
  const std::string display = server.display();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A folder of its own: no kept settings, so the icon is compared in the default phosphor.
    const scr::testing_support::TempFolder folder("icon_run");
    const WindowRun program(c.program, display, folder.path());
    std::vector<unsigned long> icon;
    const auto end = steady_clock::now() + kPatience;
    while (icon.size() < 2 + 64 * 64 && steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      icon = window_icon(display, c.title);
    }
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    const scr::testing_support::ArgbImage desktop =
        scr::testing_support::read_png_argb(std::string(ICON_DIR) + "/" + c.command + "-64.png");
    ASSERT_EQ(desktop.argb.size(), 64u * 64);
    int differing = 0, bright = 0, clear = 0;
    for (std::size_t i = 0; i < desktop.argb.size(); ++i) {
      const unsigned long argb = icon[2 + i] & 0xFFFFFFFFul;
      differing += argb != desktop.argb[i];
      bright += (desktop.argb[i] >> 24) == 0xFF && ((desktop.argb[i] >> 8) & 0xFF) >= 200;
      clear += (argb >> 24) == 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(bright, 64);  // a picture, not a dark square
    EXPECT_GT(clear, 0);    // the rounded corners show the desktop through
  }
}

}  // namespace
