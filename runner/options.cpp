#include "runner/options.h"

#include <array>
#include <cstdlib>

#include "script/message_text.h"

namespace scr {

namespace {

std::string quoted(std::string_view s) {
  return quoted_for_message(s);
}

// Decimal digits with an optional fraction and exponent ("12", "0.5", ".5", "1e3", "2.5E-2"):
// what people type. strtod alone would also take blanks, hexadecimal, "inf" and "nan".
bool is_decimal_number(std::string_view s) {
  std::size_t i = 0, digits = 0;
  const auto skip_digits = [&] {
    std::size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++n;
    return n;
  };
  digits += skip_digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += skip_digits();
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (skip_digits() == 0) return false;
  }
  return i == s.size();
}

// Underflow gives 0 or a tiny value and overflow infinity (errno ERANGE either way); the range
// check that follows decides about both, so the message says what the option takes.
std::optional<double> parse_number(std::string_view text) {
  if (!is_decimal_number(text)) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

constexpr std::string_view kNumberForm =
    "decimal digits with an optional fraction and exponent, such as 2.5 or 1e3";

std::optional<int> parse_int(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One row for each option parse_options takes.
constexpr std::array kOptionHelp{
    HelpRow{"--headless", "no window: run as fast as the machine allows"},
    HelpRow{"--terminal", "in the terminal (sixel graphics) instead of a window"},
    HelpRow{"--bell", "with --terminal, ring the terminal's bell for each tone"},
    HelpRow{"--script FILE", "keys and snapshots from FILE (- for standard input)"},
    HelpRow{"--max-time S",
            "end, status 0, after S s of program time (0 to 1e9;\n"
            "default: no limit; headless 3600)"},
    HelpRow{"--speed F",
            "the window runs F times real time (1/64 to 64, default\n"
            "1); program time is the same; headless ignores it"},
    HelpRow{"--scaling MODE", "integer (default: whole device pixels) or fit"},
    HelpRow{"--fullscreen", "start in full screen"},
    HelpRow{"--scale N", "window 720N x 522N (1 to 8; default 2, less if too big)"},
    HelpRow{"--phosphor COLOUR", "white, amber or green (default white)"},
    HelpRow{"--record FILE", "record the screen as an animated GIF"},
    HelpRow{"--record-pixels P", "window (1440 x 1044, the default) or screen (720 x 348)"},
    HelpRow{"--record-keys FILE", "write the keys as a script that replays the run"},
    HelpRow{"--screenshot-pixels P",
            "F12's picture: window (1440 x 1044, the default) or\nscreen (720 x 348)"},
    HelpRow{"-h, --help", "show this help and exit"},
    HelpRow{"--version", "show the version and exit"},
};

}  // namespace

Options parse_options(const std::vector<std::string_view>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h") {
      options.help = true;
      continue;
    }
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
    // `range` says what the option takes, as "a number of seconds from 0 to 1e9".
    auto number = [&](double low, double high, std::string_view range) {
      const std::string_view v = value();
      const std::optional<double> n = parse_number(v);
      if (!n) throw bad_value(v, std::string(range) + ", in " + std::string(kNumberForm));
      if (!(*n >= low && *n <= high)) throw bad_value(v, range);
      return *n;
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
      options.max_time_s = number(0, kMaxTimeLimitS, "a number of seconds from 0 to 1e9");
    } else if (name == "--speed") {
      options.speed = number(kMinSpeed, kMaxSpeed, "a factor from 1/64 (0.015625) to 64");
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
    } else if (name == "--record" || name == "--record-keys") {
      const std::string_view v = value();
      if (v.empty()) throw bad_value(v, "a file name");
      (name == "--record" ? options.record_path : options.record_keys_path) = std::string(v);
    } else if (name == "--record-pixels" || name == "--screenshot-pixels") {
      const std::string_view v = value();
      if (v != "window" && v != "screen") throw bad_value(v, "window or screen");
      (name == "--record-pixels" ? options.record_screen_pixels
                                 : options.screenshot_screen_pixels) = v == "screen";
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
  std::string text = "Usage: " + std::string(command) + " [OPTION]...\nOptions:\n";
  append_help_rows(text, kOptionHelp);
  return text;
}

}  // namespace scr
