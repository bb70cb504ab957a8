#include "runner/script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runner/process_state.h"
#include "script/script.h"

namespace scr {

namespace {

[[noreturn]] void fail_with_errno() {
  throw ScriptReadError(std::string("cannot read the script: ") + std::strerror(errno));
}

// Where the reading is within the lines, carried over between chunks. A "\r" just before a
// "\n" is part of the line's end, not of the line, so a line may run one byte past the limit
// when that byte is a "\r"; whether a "\n" follows shows only at the next byte, which may be in
// the next chunk or missing.
struct LineCheck {
  std::size_t bytes = 0;
  int line = 1;
  bool carriage_return_over = false;
};

[[noreturn]] void fail_long_line(int line) {
  throw ScriptError(line, "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
}

// Fails on the first line that grows past the limit.
void check_lines(std::string_view chunk, LineCheck& check) {
  for (const char c : chunk) {
    if (c == '\n') {
      check = {0, check.line + 1, false};
      continue;
    }
    if (check.carriage_return_over) fail_long_line(check.line);
    if (++check.bytes > kMaxScriptLineBytes) {
      if (c != '\r' || check.bytes > kMaxScriptLineBytes + 1) fail_long_line(check.line);
      check.carriage_return_over = true;
    }
  }
}

[[noreturn]] void fail_too_large() {
  throw ScriptReadError("the script is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                        " MiB");
}

}  // namespace

void check_script_text(std::string_view text) {
  LineCheck check;
  check_lines(text, check);
  if (check.carriage_return_over) fail_long_line(check.line);
  if (text.size() > kMaxScriptBytes) fail_too_large();
}

std::string read_script_fd(int fd) {
  std::string text;
  LineCheck check;
  char chunk[1 << 16];
  for (;;) {
    // One byte past the limit is enough to know the script is too large.
    const std::size_t room = kMaxScriptBytes + 1 - text.size();
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, room));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno();
    }
    if (n == 0) {
      if (check.carriage_return_over) fail_long_line(check.line);
      return text;
    }
    const std::string_view got(chunk, static_cast<std::size_t>(n));
    check_lines(got, check);
    if (text.size() + got.size() > kMaxScriptBytes) fail_too_large();
    text.append(got);
  }
}

std::string read_script_file(const std::string& path) {
  if (path == "-") {
    if (standard_stream_was_closed(STDIN_FILENO)) {
      throw ScriptReadError("cannot read the script: standard input is closed");
    }
    return read_script_fd(STDIN_FILENO);
  }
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
