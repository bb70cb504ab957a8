#include "platform/files/save_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace scr {
namespace {

namespace fs = std::filesystem;

bool set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

// The value of a user-dirs.dirs line `XDG_PICTURES_DIR="..."`, its backslash escapes undone;
// none for another line or one not in that form.
std::optional<std::string> quoted_value(std::string_view line) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.substr(0, kKey.size()) != kKey) return std::nullopt;
  line.remove_prefix(kKey.size());
  std::string value;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') return value;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value.push_back(line[i]);
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

SaveFolderEnvironment process_environment() {
  return {std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")};
}

std::optional<std::string> xdg_pictures_folder(const SaveFolderEnvironment& environment) {
  if (!set(environment.home)) return std::nullopt;
  const fs::path home(environment.home);
  const fs::path config =
      set(environment.xdg_config_home) ? fs::path(environment.xdg_config_home) : home / ".config";
  std::ifstream file(config / "user-dirs.dirs");
  std::optional<std::string> found;
  // A file of a few lines; a longer line is not one of them.
  constexpr std::size_t kMaxLine = 4096;
  for (std::string line; file && std::getline(file, line);) {
    if (line.size() > kMaxLine) continue;
    if (std::optional<std::string> value = quoted_value(line)) found = std::move(value);
  }
  if (!found) return std::nullopt;
  constexpr std::string_view kHome = "$HOME";
  fs::path folder;
  if (found->substr(0, kHome.size()) == kHome &&
      (found->size() == kHome.size() || (*found)[kHome.size()] == '/')) {
    folder = home / fs::path(found->substr(kHome.size())).relative_path();
  } else if (!found->empty() && found->front() == '/') {
    folder = *found;
  } else {
    return std::nullopt;
  }
  // "$HOME/" is how the file says a folder is not wanted: the home folder stands for it.
  if (folder.lexically_normal() == home.lexically_normal() ||
      folder.lexically_normal() == (home / "").lexically_normal()) {
    return std::nullopt;
  }
  return folder.lexically_normal().string();
}

std::string save_folder(const std::optional<std::string>& asked,
                        const SaveFolderEnvironment& environment) {
  fs::path folder;
  if (asked && !asked->empty()) {
    folder = *asked;
  } else if (std::optional<std::string> pictures = xdg_pictures_folder(environment)) {
    folder = fs::path(*pictures) / kSaveSubfolder;
  } else if (set(environment.home)) {
    folder = fs::path(environment.home) / "Pictures" / kSaveSubfolder;
  } else {
    folder = ".";
  }
  std::error_code ignored;
  const fs::path absolute = fs::absolute(folder, ignored);
  std::string path = (absolute.empty() ? folder : absolute).lexically_normal().string();
  // "/home/u/shots/" and "/home/u/." alike say the folder without its last slash.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ready_save_folder(const std::optional<std::string>& asked) {
  const std::string folder = save_folder(asked, process_environment());
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    throw std::runtime_error("cannot make the folder " + folder + ": " +
                             (error ? error.message() : "not a folder"));
  }
  return folder;
}

}  // namespace scr
