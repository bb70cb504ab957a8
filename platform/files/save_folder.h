// Where F12 and Shift+F12 put their files: a folder a person finds them in, whatever folder the
// program was started from (a desktop menu starts it in the home folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scr {

inline constexpr std::string_view kSaveSubfolder = "flight-displays";

// The environment the default folder comes from; null for a variable not set.
struct SaveFolderEnvironment {
  const char* home = nullptr;
  const char* xdg_config_home = nullptr;
};
SaveFolderEnvironment process_environment();

// The pictures folder as xdg-user-dir PICTURES names it: XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), a quoted "$HOME/..." or
// absolute path; none where that is not set, names the home folder itself or is no such path.
std::optional<std::string> xdg_pictures_folder(const SaveFolderEnvironment& environment);

// `asked` (--save-dir) when there is one; else the pictures folder's flight-displays/, with
// ~/Pictures as the pictures folder where none is set; the working folder where there is no
// home. Absolute.
std::string save_folder(const std::optional<std::string>& asked,
                        const SaveFolderEnvironment& environment);

// save_folder, created with its parents where missing. Throws std::runtime_error saying which
// folder could not be made.
std::string ready_save_folder(const std::optional<std::string>& asked);

}  // namespace scr
