/*
 * Locates the settings file, loads it when a run starts and writes it when one ends. At the start,
 * options_with_saved_settings finds the path, reads the file over default options and parses the
 * command line again on top. At the end, save_settings_if_asked finds the path the same way, makes
 * its folders and replaces the file. Failures in between travel as a SettingsFault when loading
 * and as std::runtime_error when saving, and both become one warning on `err`.
 */
#include "runner/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "platform/files/replaced_file.h"
#include "script/message_text.h"

namespace scr {

namespace {

bool absolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

[[noreturn]] void fail_with_errno(std::string_view doing) {
  throw std::runtime_error(std::string(doing) + ": " + std::strerror(errno));
}

// Reads at most one byte past the limit, enough for read_settings_text to know it is too large.
std::string read_bounded(int fd) {
  std::string text;
  char chunk[4096];
  // At exactly the limit the loop reads once more, so a file of 65536 bytes meets its end and is
  // accepted, while a longer one goes over and is refused by read_settings_text.
  while (text.size() <= kMaxSettingsBytes) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_with_errno("cannot read it");
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

// Each folder of `folder` that is missing, made private to the user.
void make_folders(const std::string& folder) {
  // The search starts at 1 to skip the root's slash: "/home/u/.config" tries "/home", "/home/u",
  // then the whole path, when `end` is npos.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string prefix = folder.substr(0, end);
    // EEXIST is the usual case for the leading folders, which keep the mode they have.
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      fail_with_errno("cannot make " + escaped_for_message(prefix));
    }
    if (end == std::string::npos) return;
  }
}

// `path` must hold a slash, as those from settings_path do; without one the whole path comes back.
std::string folder_of(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

}  // namespace

std::optional<std::string> settings_path(const char* xdg_config_home, const char* home) {
  const std::string tail = "/" + std::string(kSettingsFolder) + "/" + std::string(kSettingsFile);
  if (absolute(xdg_config_home)) return xdg_config_home + tail;
  if (absolute(home)) return home + ("/.config" + tail);
  return std::nullopt;
}

std::optional<SettingsFault> load_settings_file(const std::string& path, Options& options) {
  // Without waiting: a FIFO in the file's place is refused below rather than waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing folder on the way gives ENOENT too, so a first run starts without a warning.
    if (errno == ENOENT) return std::nullopt;
    return SettingsFault{0, std::string("cannot open it: ") + std::strerror(errno)};
  }
  std::string text;
  struct stat status {};
  try {
    // Asks about the open descriptor, not the path, so that the file checked is the one read.
    if (fstat(fd, &status) != 0) fail_with_errno("cannot read it");
    if (!S_ISREG(status.st_mode)) throw std::runtime_error("not a regular file");
    text = read_bounded(fd);
  } catch (const std::runtime_error& e) {
    close(fd);
    return SettingsFault{0, e.what()};
  }
  close(fd);
  return read_settings_text(text, options);
}

void save_settings_file(const std::string& path, const Options& options) {
  make_folders(folder_of(path));
  replace_file(path, settings_text(options));
}

Options options_with_saved_settings(const Options& parsed,
                                    const std::vector<std::string_view>& args, std::ostream& err,
                                    std::string_view command) {
  if (parsed.headless || parsed.script_path) return parsed;
  const std::optional<std::string> path =
      settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!path) return parsed;
  // Starts from defaults, not from `parsed`, whose values do not show which were typed.
  Options saved;
  if (const std::optional<SettingsFault> fault = load_settings_file(*path, saved)) {
    err << command << ": warning: " << escaped_for_message(*path);
    if (fault->line > 0) err << ':' << fault->line;
    err << ": " << fault->what << "; the settings in it are not used\n";
    return parsed;
  }
  // With "scale = 3" in the file, a typed scale of 2 wins, and without one 3 stays.
  return parse_options(args, Host::Native, saved);
}

void save_settings_if_asked(const Options& options, std::ostream& err, std::string_view command) {
  if (!options.save_settings) return;
  const std::optional<std::string> path =
      settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  try {
    // Thrown inside the try so that a missing path ends in the same warning, which then names no
    // file.
    if (!path) throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME names a folder");
    save_settings_file(*path, options);
  } catch (const std::runtime_error& e) {
    err << command << ": warning: the settings are not saved"
        << (path ? " in " + escaped_for_message(*path) : std::string()) << ": " << e.what() << '\n';
  }
}

}  // namespace scr
