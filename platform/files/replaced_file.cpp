#include "platform/files/replaced_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace scr {

namespace {

// Takes the new file away and throws the reason of the error that came first.
[[noreturn]] void fail(int fd, const std::string& temporary) {
  const int error = errno;
  if (fd >= 0) close(fd);
  unlink(temporary.c_str());
  throw std::runtime_error(std::strerror(error));
}

}  // namespace

void replace_file(const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(fd, temporary);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // On the disk before it takes the name, so that a crash leaves the old file or the new one.
  if (fsync(fd) != 0) fail(fd, temporary);
  if (close(fd) != 0) fail(-1, temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail(-1, temporary);
}

}  // namespace scr
