// The presentation a person keeps between runs with --save-settings: how the window and the
// terminal show the screen (phosphor, scaling, scale, full screen, the terminal's graphics) and
// whether the tone sounds, never anything a program sees, so that a kept setting changes no run.
// This is the settings file's text; where it lives and how it is read and written is
// settings_file.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runner/options.h"

namespace scr {

// $XDG_CONFIG_HOME/<folder>/<file>, as --help and the manual pages say it.
inline constexpr std::string_view kSettingsFolder = "flight-displays";
inline constexpr std::string_view kSettingsFile = "settings.ini";

// A few lines make a settings file; anything far larger is not one, and is not read whole.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr std::size_t kMaxSettingsLineBytes = 1024;  // not counting the line's end

// Why a settings file is not used: the line at fault (0 for the file as a whole) and the fault.
struct SettingsFault {
  int line = 0;
  std::string what;
};

// Reads "key = value" lines (blank lines, # comment lines and a comment after a blank and '#' at
// a line's end allowed; a UTF-8 byte-order mark at the start skipped) over the presentation of
// `options`; on the first bad line returns what is wrong with it, and `options` is as it was.
std::optional<SettingsFault> read_settings_text(std::string_view text, Options& options);

// The presentation of `options` as a settings file that read_settings_text reads back.
std::string settings_text(const Options& options);

}  // namespace scr
