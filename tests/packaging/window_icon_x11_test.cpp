// The window's icon as a window manager sees it: each program run on a real X server (Xvfb),
// its _NET_WM_ICON read back with xprop and compared with the 64 x 64 icon the desktop gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"
#include "tests/support/x_server.h"

namespace {

using std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

// A child process, ended and reaped when it goes out of scope.
class Child {
 public:
  // `env` entries ("NAME=value") replace the test's own; `keep_fd` stays open in the child.
  Child(std::vector<std::string> argv, const std::vector<std::string>& env, int keep_fd = -1) {
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    env_ = env;
    std::vector<char*> envp;
    for (std::string& e : env_) envp.push_back(e.data());
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view entry(*e);
      const auto same_name = [&](const std::string& set) {
        return entry.substr(0, entry.find('=') + 1) == set.substr(0, set.find('=') + 1);
      };
      if (std::none_of(env_.begin(), env_.end(), same_name)) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) close(fd);
      }
      execvpe(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~Child() { scr::testing_support::end_process(pid_); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  std::vector<std::string> env_;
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
    // No kept settings: the icon is compared in the default phosphor.
    const scr::testing_support::TempFolder config("icon_config");
    const Child program({c.program, "--max-time", "600"},
                        {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "XDG_CONFIG_HOME=" + config.path()});
    std::vector<unsigned long> icon;
    const auto end = steady_clock::now() + kPatience;
    while (icon.size() < 2 + 64 * 64 && steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      icon = window_icon(display, c.title);
    }
    ASSERT_EQ(icon.size(), 2u + 64 * 64);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    const scr::testing_support::RgbImage desktop =
        scr::testing_support::read_png_rgb(std::string(ICON_DIR) + "/" + c.command + "-64.png");
    ASSERT_EQ(desktop.rgb.size(), 64u * 64);
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < desktop.rgb.size(); ++i) {
      const unsigned long argb = icon[2 + i] & 0xFFFFFFFFul;
      differing += argb != (0xFF000000ul | desktop.rgb[i]);
      lit += desktop.rgb[i] != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 64);  // a picture, not a black square
  }
}

}  // namespace
