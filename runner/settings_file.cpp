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

std::string shown_path(const std::string& path) {
  return escaped_for_message(path, kMessagePathLimit);
}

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
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string prefix = folder.substr(0, end);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      fail_with_errno("cannot make " + shown_path(prefix));
    }
    if (end == std::string::npos) return;
  }
}

// `path` must hold a slash, as those from settings_path do; without one the whole path comes back.
std::string folder_of(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

// As the system follows links before it gives up.
constexpr int kMaxLinksFollowed = 40;

// The file a save writes: `path`, or where the symbolic links in its place lead (a settings file
// kept with others elsewhere and linked here stays so). A link to nothing yet leads to the file
// to make.
std::string link_target(std::string path) {
  for (int followed = 0;; ++followed) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return path;
      fail_with_errno("cannot look at " + shown_path(path));
    }
    if (!S_ISLNK(status.st_mode)) return path;
    if (followed == kMaxLinksFollowed) {
      errno = ELOOP;
      fail_with_errno("cannot follow " + shown_path(path));
    }
    std::string target(4096, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) fail_with_errno("cannot follow " + shown_path(path));
    if (static_cast<std::size_t>(n) >= target.size()) {
      errno = ENAMETOOLONG;
      fail_with_errno("cannot follow " + shown_path(path));
    }
    target.resize(static_cast<std::size_t>(n));
    path = !target.empty() && target.front() == '/' ? target : folder_of(path) + "/" + target;
  }
}

// A file in the way that is not settings this program reads may be someone's own, or settings
// with one line mistyped: replacing it would lose them.
void refuse_unreadable(const std::string& path) {
  Options unused;
  const std::optional<SettingsFault> fault = load_settings_file(path, unused);
  if (!fault) return;
  std::string why = fault->what;
  if (fault->line > 0) why = "line " + std::to_string(fault->line) + ": " + why;
  throw std::runtime_error("the file there cannot be read as settings (" + why +
                           "), and saving would lose what it holds; mend or remove it");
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
  const std::string target = link_target(path);
  refuse_unreadable(target);
  try {
    replace_file(target, settings_text(options));
  } catch (const std::runtime_error& e) {
    if (target == path) throw;
    throw std::runtime_error("cannot write " + shown_path(target) +
                             ", where it leads: " + e.what());
  }
}

Options options_with_saved_settings(const Options& parsed,
                                    const std::vector<std::string_view>& args, std::ostream& err,
                                    std::string_view command) {
  if (parsed.headless || parsed.script_path) return parsed;
  const std::optional<std::string> path =
      settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!path) return parsed;
  Options saved;
  if (const std::optional<SettingsFault> fault = load_settings_file(*path, saved)) {
    err << command << ": warning: " << shown_path(*path);
    if (fault->line > 0) err << ':' << fault->line;
    err << ": " << fault->what << "; the settings in it are not used\n";
    return parsed;
  }
  return parse_options(args, Host::Native, saved);
}

void save_settings_if_asked(const Options& options, std::ostream& err, std::string_view command) {
  if (!options.save_settings) return;
  const std::optional<std::string> path =
      settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  try {
    if (!path) throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME names a folder");
    save_settings_file(*path, options);
  } catch (const std::runtime_error& e) {
    err << command << ": warning: the settings are not saved"
        << (path ? " in " + shown_path(*path) : std::string()) << ": " << e.what() << '\n';
  }
}

}  // namespace scr
