#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace scr {

namespace {

std::string quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// A finite number and nothing else ("12", "0.5", "1e3"); no blanks, no trailing text.
std::optional<double> parse_number(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.front() == '\t') return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> parse_int(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--")
      throw OptionError("unexpected argument " + quoted(arg));
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }

    auto flag = [&](bool& target) {
      if (inline_value) throw OptionError("option " + quoted(name) + " takes no value");
      target = true;
    };
    auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) throw OptionError("option " + quoted(name) + " needs a value");
      return args[++i];
    };
    auto bad_value = [&](std::string_view v, std::string_view expected) {
      return OptionError("option " + quoted(name) + " needs " + std::string(expected) + ", not " +
                         quoted(v));
    };

    if (name == "--headless") {
      flag(options.headless);
    } else if (name == "--terminal") {
      flag(options.terminal);
    } else if (name == "--bell") {
      flag(options.bell);
    } else if (name == "--fullscreen") {
      flag(options.fullscreen);
    } else if (name == "--help") {
      flag(options.help);
    } else if (name == "--version") {
      flag(options.version);
    } else if (name == "--script") {
      const std::string_view v = value();
      if (v.empty()) throw bad_value(v, "a file name (or - for standard input)");
      options.script_path = std::string(v);
    } else if (name == "--max-time") {
      const std::string_view v = value();
      const std::optional<double> s = parse_number(v);
      if (!s || *s < 0) throw bad_value(v, "a number of seconds, 0 or more");
      options.max_time_s = *s;
    } else if (name == "--speed") {
      const std::string_view v = value();
      const std::optional<double> f = parse_number(v);
      if (!f || *f < kMinSpeed || *f > kMaxSpeed) {
        throw bad_value(v, "a number from 0.015625 (1/64) to 64");
      }
      options.speed = *f;
    } else if (name == "--scale") {
      const std::string_view v = value();
      const std::optional<int> n = parse_int(v);
      if (!n || *n < 1 || *n > 8) throw bad_value(v, "a whole number from 1 to 8");
      options.scale = *n;
    } else if (name == "--scaling") {
      const std::string_view v = value();
      if (v == "integer") {
        options.scaling = Scaling::Integer;
      } else if (v == "fit") {
        options.scaling = Scaling::Fit;
      } else {
        throw bad_value(v, "integer or fit");
      }
    } else if (name == "--phosphor") {
      const std::string_view v = value();
      if (v == "white") {
        options.phosphor = Phosphor::White;
      } else if (v == "amber") {
        options.phosphor = Phosphor::Amber;
      } else if (v == "green") {
        options.phosphor = Phosphor::Green;
      } else {
        throw bad_value(v, "white, amber or green");
      }
    } else {
      throw OptionError("unknown option " + quoted(name));
    }
  }
  if (options.headless && options.terminal) {
    throw OptionError("options '--headless' and '--terminal' cannot be used together");
  }
  return options;
}

std::string usage_text(std::string_view command) {
  std::string text = "Usage: " + std::string(command) + " [OPTION]...\n\nOptions:\n";
  text +=
      "  --headless          no window: run on the virtual clock without sleeping\n"
      "  --terminal          in the terminal (sixel graphics) instead of a window\n"
      "  --bell              with --terminal, ring the terminal's bell for each tone\n"
      "  --script FILE       feed keys and take snapshots from FILE (- for standard input)\n"
      "  --max-time S        end the run, status 0, after S seconds of program time\n"
      "                      (headless default 3600)\n"
      "  --speed F           window speed factor, 1/64 to 64 (default 1)\n"
      "  --scaling MODE      integer (default: whole device pixels) or fit\n"
      "  --fullscreen        fill the screen instead of a window\n"
      "  --scale N           window size: N times across, 1.5 N down (1 to 8)\n"
      "  --phosphor COLOUR   white, amber or green\n"
      "  --help              show this help and exit\n"
      "  --version           show the version and exit\n";
  return text;
}

}  // namespace scr
