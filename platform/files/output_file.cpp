/*
 * Opens, writes and removes output files by descriptor, and keeps a process-wide list of which
 * files are claimed by whom. Opening leaves an existing file's contents alone; emptying is a
 * separate step, so a caller can compare identities first. `write_output_file` shows the order:
 * open, look for a claim, truncate, write, close. Files are told apart by device and inode, so two
 * paths to one file count as the same.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "script/message_text.h"

namespace scr {

namespace {

[[noreturn]] void fail(int error) {
  throw std::runtime_error(std::strerror(error));
}

FileIdentity identity_in(const struct stat& st) {
  return {st.st_dev, st.st_ino};
}

struct Claim {
  FileIdentity file;
  std::string owner;
};

// The claims of this process; a run has at most a few.
std::vector<Claim>& claims() {
  static std::vector<Claim> all;
  return all;
}

}  // namespace

// stat follows symbolic links, so a link has the identity of its target.
std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity_in(st);
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting for one.
  constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Whether this run made the file decides whether it may remove it again.
  fd_ = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  created_ = fd_ >= 0;
  // O_CREAT stays in case the file vanished between the two calls; `created_` is false even then,
  // so discard() will not remove it.
  if (fd_ < 0 && errno == EEXIST) fd_ = open(path.c_str(), kFlags | O_CREAT, 0666);
  if (fd_ < 0) fail(errno);
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    // Saved first, since close and unlink may overwrite errno.
    const int error = errno;
    ::close(std::exchange(fd_, -1));
    if (created_) unlink(path.c_str());
    fail(error);
  }
  identity_ = identity_in(st);
  character_device_ = S_ISCHR(st.st_mode);
  // Only the opening must not wait; a reader that is there is waited for like a slow disk.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error = errno;
    discard();
    fail(error);
  }
}

// The source is left without descriptor or claim to have created the file, so neither its
// destructor nor its discard() touches it.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      created_(std::exchange(other.created_, false)),
      character_device_(other.character_device_),
      identity_(other.identity_) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::truncate() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) fail(errno);
  // Only a regular file has a length to cut; pipes and devices are passed over.
  if (S_ISREG(st.st_mode) && ftruncate(fd_, 0) != 0) fail(errno);
}

void OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    // Interrupted before anything was written, so the same bytes are tried again. A short write
    // also loops: 4'096 of 10'000 bytes leaves 5'904.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::close() {
  // Given up before closing, so that the destructor does not close the number again after a
  // failure.
  const int fd = std::exchange(fd_, -1);
  // A network file system may say only now that the data did not get through.
  if (fd >= 0 && ::close(fd) != 0) fail(errno);
}

int OutputFile::release() {
  // The caller must close the descriptor now; `created_` stays, so discard() can still remove the
  // file.
  return std::exchange(fd_, -1);
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!std::exchange(created_, false)) return;
  // Someone may have put another file under the name meanwhile: that one stays.
  struct stat st {};
  // lstat does not follow links, so a symbolic link now under the name is compared as itself and
  // stays.
  if (lstat(path_.c_str(), &st) == 0 && identity_in(st) == identity_) unlink(path_.c_str());
}

OutputFile open_output_file(const std::string& path) {
  try {
    return OutputFile(path);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("cannot write " + quoted_for_message(path) + ": " + e.what());
  }
}

std::optional<FileIdentity> OutputFile::identity() const {
  // Without an identity a terminal or null device is never claimed, so several outputs may share
  // it.
  if (character_device_) return std::nullopt;
  return identity_;
}

OutputClaim::OutputClaim(const OutputFile& file, std::string owner) : file_(file.identity()) {
  if (file_) claims().push_back({*file_, std::move(owner)});
}

OutputClaim::~OutputClaim() {
  if (!file_) return;
  std::vector<Claim>& all = claims();
  const auto mine = std::find_if(all.rbegin(), all.rend(),
                                 [&](const Claim& claim) { return claim.file == *file_; });
  // Drops the newest matching claim, so an earlier one on the same file stays; next().base() turns
  // the reverse iterator into a forward one to the same element.
  if (mine != all.rend()) all.erase(std::next(mine).base());
}

std::optional<std::string> OutputClaim::owner_of(const std::optional<FileIdentity>& file) {
  if (!file) return std::nullopt;
  for (const Claim& claim : claims()) {
    if (claim.file == *file) return claim.owner;
  }
  return std::nullopt;
}

std::string same_file_as(const std::string& owner) {
  return "the same file as " + owner;
}

void write_output_file(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  // Checked before truncate(), so a file claimed by another output keeps its contents.
  if (const std::optional<std::string> owner = OutputClaim::owner_of(file.identity())) {
    throw std::runtime_error(same_file_as(*owner));
  }
  file.truncate();
  file.write(bytes);
  // Closed explicitly because the destructor ignores a late write error, while close() throws it.
  file.close();
}

}  // namespace scr
