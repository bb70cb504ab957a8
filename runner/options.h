// The command line shared by all three programs, and the page's URL parameters, which the page
// turns into the same options.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/platform_settings.h"
#include "script/run_limits.h"

namespace scr {

// What the platforms take (max time, window, phosphor) plus what only the runner uses.
struct Options : PlatformSettings {
  bool headless = false;
  bool terminal = false;  // sixel pictures and keys on the terminal instead of a window
  bool bell = false;      // in the terminal, each tone rings the bell
  std::optional<std::string> script_path;       // "-" for standard input
  std::optional<std::string> record_path;       // the screen as an animated GIF
  bool record_screen_pixels = false;            // 720 x 348 instead of the window's 1440 x 1044
  std::optional<std::string> record_keys_path;  // the keys as a script that replays the run
  bool save_settings = false;  // keep the run's presentation for the next window or terminal
  bool help = false;
  bool version = false;
};

// Where a program runs: natively (headless, in a window or a terminal) or on the web page.
enum class Host { Native, Page };

class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OptionError naming the option and what is wrong; on the page, also for an option that
// only a native program has. The options given are set over `start` (the kept settings).
Options parse_options(const std::vector<std::string_view>& args, Host host = Host::Native,
                      Options start = {});
// "Usage:" and a line for each option the host has.
std::string usage_text(std::string_view command, Host host = Host::Native);

}  // namespace scr
