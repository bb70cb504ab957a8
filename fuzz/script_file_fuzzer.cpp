// Reading a script file within its limits: a script whose lines all fit (4,096 bytes, not
// counting the line's end, "\n" or "\r\n") is read exactly as it is; one with a longer line is
// refused naming that line, the first one too long, whether it is read from a file or checked
// whole.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runner/script_file.h"
#include "script/script.h"

namespace {

// The first line (from 1) longer than the limit, or 0.
int first_long_line(std::string_view text) {
  int line = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view body = text.substr(0, end);
    if (end != std::string_view::npos && !body.empty() && body.back() == '\r')
      body.remove_suffix(1);
    if (body.size() > scr::kMaxScriptLineBytes) return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    ++line;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int fd = memfd_create("script", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, data, size) == static_cast<ssize_t>(size));
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  const int long_line = first_long_line(input);
  try {
    const std::string text = scr::read_script_fd(fd);
    FUZZ_CHECK(long_line == 0);
    FUZZ_CHECK(text == input);
  } catch (const scr::ScriptError& e) {
    FUZZ_CHECK(e.line() == long_line);
  }
  close(fd);
  // A script that comes whole (the page's) keeps the same limits.
  try {
    scr::check_script_text(input);
    FUZZ_CHECK(long_line == 0);
  } catch (const scr::ScriptError& e) {
    FUZZ_CHECK(e.line() == long_line);
  }
  return 0;
}
