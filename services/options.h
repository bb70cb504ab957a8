// The command line shared by all three programs.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scr {

enum class Phosphor { White, Amber, Green };

struct Options {
  bool headless = false;
  std::optional<std::string> script_path;  // "-" for standard input
  std::optional<double> max_time_s;        // headless default 3600
  double speed = 1.0;
  bool fullscreen = false;
  std::optional<int> scale;  // window size: scale across, 1.5 x scale down
  Phosphor phosphor = Phosphor::White;
  bool escape_quits = false;  // set by the program, not the command line
  bool help = false;
  bool version = false;
};

class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OptionError naming the option and what is wrong.
Options parse_options(const std::vector<std::string_view>& args);
std::string usage_text(std::string_view command);

}  // namespace scr
