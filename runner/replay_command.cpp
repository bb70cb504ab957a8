#include "runner/replay_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/files/output_file.h"

namespace scr {

namespace {

constexpr const char* kThisProgram = "/proc/self/exe";

// The file a shell runs for `command`: the first executable of that name along PATH.
std::optional<FileIdentity> found_on_path(const std::string& command) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest(path);
  for (;;) {
    const std::size_t colon = rest.find(':');
    // With no colon left, substr takes the whole rest. "/usr/bin::/bin" gives "/usr/bin", "." and
    // "/bin"; a trailing colon gives "." last.
    const std::string_view folder = rest.substr(0, colon);
    // An empty entry is the current folder, as the shell takes it.
    const std::string candidate = (folder.empty() ? "." : std::string(folder)) + "/" + command;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return identity_of(candidate);
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

std::string this_program_path(const std::string& command) {
  std::string path(4096, '\0');
  const ssize_t n = readlink(kThisProgram, path.data(), path.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as a failure
  // too and the bare command is used.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return command;
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// $'...' with the control bytes as \xHH: the replay is one line of the script, which a newline
// in single quotes would end, and a control byte would reach the terminal of whoever reads it.
std::string ansi_c_quoted(const std::string& word) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "$'";
  for (const char c : word) {
    if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += c;
    } else if (control(c)) {
      const auto byte = static_cast<unsigned char>(c);
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string one_line_word(const std::string& word) {
  if (std::any_of(word.begin(), word.end(), control)) return ansi_c_quoted(word);
  return shell_word(word);
}

std::string shell_word(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ',';
    plain = plain && ok;
  }
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so they are closed and reopened around the
      // quote: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string replay_command(const std::string& command, const std::string& keys_path) {
  const std::optional<FileIdentity> running = identity_of(kThisProgram);
  const bool on_path = running && found_on_path(command) == running;
  const std::string program = on_path ? command : one_line_word(this_program_path(command));
  return program + " --headless --script " + one_line_word(keys_path);
}

}  // namespace scr
