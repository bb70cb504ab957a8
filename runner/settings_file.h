// The settings file --save-settings writes and the window and the terminal start from: where it
// is, reading it (a settings file is a few lines; more is not read) and writing it whole.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/options.h"
#include "runner/saved_settings.h"

namespace scr {

// $XDG_CONFIG_HOME/flight-displays/settings.ini, or under $HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative (which the XDG rules say to ignore); none when neither names a
// folder.
std::optional<std::string> settings_path(const char* xdg_config_home, const char* home);

// Reads the file over the presentation of `options`. No file is no fault; a fault leaves
// `options` as they were.
std::optional<SettingsFault> load_settings_file(const std::string& path, Options& options);

// Writes the presentation of `options`, making the folders missing on the way (0700, as the XDG
// rules want). A symbolic link in the file's place is written through, to where it leads. Never
// over a file that load_settings_file refuses (a line mistyped, not a regular file), which would
// lose what it holds. Throws std::runtime_error with the reason.
void save_settings_file(const std::string& path, const Options& options);

// The options of a run: a window or a terminal without a script starts from the file's
// presentation, with the command line (`args`, already parsed into `parsed`) over it; headless
// runs and scripts never read it, so that they run alike everywhere. A bad file is one warning
// on `err` naming the line, and is otherwise ignored.
Options options_with_saved_settings(const Options& parsed,
                                    const std::vector<std::string_view>& args, std::ostream& err,
                                    std::string_view command);

// At the end of a run with --save-settings: writes the run's presentation; a failure is a
// warning on `err`.
void save_settings_if_asked(const Options& options, std::ostream& err, std::string_view command);

}  // namespace scr
