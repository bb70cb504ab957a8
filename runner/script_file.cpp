#include "script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "script.h"

namespace scr {

namespace {

[[noreturn]] void fail_with_errno() {
  throw ScriptReadError(std::string("cannot read the script: ") + std::strerror(errno));
}

// Fails on the first line that grows past the limit; `line_bytes` carries over between chunks.
void check_lines(std::string_view chunk, std::size_t& line_bytes, int& line) {
  for (const char c : chunk) {
    if (c == '\n') {
      line_bytes = 0;
      ++line;
    } else if (++line_bytes > kMaxScriptLineBytes) {
      throw ScriptError(line, "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
    }
  }
}

}  // namespace

std::string read_script_fd(int fd) {
  std::string text;
  std::size_t line_bytes = 0;
  int line = 1;
  char chunk[1 << 16];
  for (;;) {
    // One byte past the limit is enough to know the script is too large.
    const std::size_t room = kMaxScriptBytes + 1 - text.size();
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, room));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno();
    }
    if (n == 0) return text;
    const std::string_view got(chunk, static_cast<std::size_t>(n));
    check_lines(got, line_bytes, line);
    if (text.size() + got.size() > kMaxScriptBytes) {
      throw ScriptReadError("the script is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                            " MiB");
    }
    text.append(got);
  }
}

std::string read_script_file(const std::string& path) {
  if (path == "-") return read_script_fd(STDIN_FILENO);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_with_errno();
  try {
    std::string text = read_script_fd(fd);
    close(fd);
    return text;
  } catch (...) {
    close(fd);
    throw;
  }
}

}  // namespace scr
