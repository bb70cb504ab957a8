#include "runner/saved_settings.h"

#include "runner/option_table.h"
#include "script/message_text.h"

namespace scr {

namespace {

// A setting is the option of the same name, with its value as the command line takes it.
struct Setting {
  std::string_view key;
  // The value of `options`, as the option is typed; none when the option is not set.
  std::optional<std::string> (*value)(const Options& options);
  // Null: the option row's own setter. A flag has one here, as a file must also say "off".
  void (*set)(Options& options, std::string_view value) = nullptr;
};

std::optional<std::string> word(std::string_view text) {
  return std::string(text);
}

bool true_or_false(std::string_view value) {
  if (value != "true" && value != "false") throw BadValue{"true or false"};
  return value == "true";
}

void set_fullscreen(Options& options, std::string_view value) {
  options.fullscreen = true_or_false(value);
}

void set_muted(Options& options, std::string_view value) {
  options.muted = true_or_false(value);
}

constexpr Setting kSettings[] = {
    {"phosphor", [](const Options& o) { return word(phosphor_word(o.phosphor)); }},
    {"scaling", [](const Options& o) { return word(scaling_word(o.scaling)); }},
    {"scale",
     [](const Options& o) {
       return o.scale ? std::optional(std::to_string(*o.scale)) : std::nullopt;
     }},
    {"fullscreen", [](const Options& o) { return word(o.fullscreen ? "true" : "false"); },
     set_fullscreen},
    // Written only where chosen: the terminal's answers choose otherwise.
    {"terminal-graphics",
     [](const Options& o) {
       return o.terminal_graphics == TerminalGraphics::Auto
                  ? std::nullopt
                  : word(graphics_word(o.terminal_graphics));
     }},
    {"mute", [](const Options& o) { return word(o.muted ? "true" : "false"); }, set_muted},
};

const Setting* setting_named(std::string_view key) {
  for (const Setting& setting : kSettings) {
    if (setting.key == key) return &setting;
  }
  return nullptr;
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A '#' after a blank starts a comment to the line's end, as in a script; no value holds one.
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '#' && blank(line[i - 1])) return line.substr(0, i);
  }
  return line;
}

// Editors on some systems start a UTF-8 file with the byte-order mark U+FEFF; it is no part of
// the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Applies one "key = value" line to `options`; the fault when it is not a setting.
std::optional<std::string> apply_line(std::string_view line, Options& options) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return "not a setting (key = value): " + quoted_for_message(line);
  }
  const std::string_view key = trimmed(line.substr(0, equals));
  const std::string_view value = trimmed(line.substr(equals + 1));
  const Setting* setting = setting_named(key);
  if (setting == nullptr) return "unknown setting " + quoted_for_message(key);
  try {
    if (setting->set != nullptr) {
      setting->set(options, value);
    } else {
      find_option(key, Host::Native)->set(options, value);
    }
  } catch (const BadValue& bad) {
    return std::string(key) + " needs " + bad.needs + ", not " + quoted_for_message(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<SettingsFault> read_settings_text(std::string_view text, Options& options) {
  if (text.size() > kMaxSettingsBytes) {
    return SettingsFault{0, "larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB"};
  }
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Options read = options;
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A file written on another system may end its lines with "\r\n".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxSettingsLineBytes) {
      return SettingsFault{number,
                           "line longer than " + std::to_string(kMaxSettingsLineBytes) + " bytes"};
    }
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    line = trimmed(without_comment(line));
    if (std::optional<std::string> fault = apply_line(line, read)) {
      return SettingsFault{number, std::move(*fault)};
    }
  }
  options = std::move(read);
  return std::nullopt;
}

std::string settings_text(const Options& options) {
  std::string text =
      "# Kept by --save-settings: how the window and the terminal start. The command line\n"
      "# wins over these; headless runs and scripts never read them.\n";
  for (const Setting& setting : kSettings) {
    if (const std::optional<std::string> value = setting.value(options)) {
      text += std::string(setting.key) + " = " + *value + "\n";
    }
  }
  return text;
}

}  // namespace scr
