#include "platform/files/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace scr {

namespace {

// Closes `fd` (if open) and throws the reason of the error that came first.
[[noreturn]] void fail(int fd) {
  const int error = errno;
  if (fd >= 0) close(fd);
  throw std::runtime_error(std::strerror(error));
}

}  // namespace

void write_output_file(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) fail(fd);
  // Only the opening must not wait; a reader that is there is waited for like a slow disk.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) fail(fd);
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(fd);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (close(fd) != 0) fail(-1);
}

}  // namespace scr
