#include "platform/files/pending_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

namespace scr {

namespace {

[[noreturn]] void fail(int error) {
  throw std::runtime_error(std::strerror(error));
}

// The names a signal handler removes: fixed slots, each filled before it is marked in use, so
// that a handler never reads one half written.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX + 1] = {};
};
std::array<Slot, 8> g_slots;

int note(const std::string& path) {
  if (path.size() > PATH_MAX) return -1;
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Slot& slot = g_slots[i];
    if (slot.used.load(std::memory_order_acquire)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void forget(int& slot) {
  if (slot >= 0)
    g_slots[static_cast<std::size_t>(slot)].used.store(false, std::memory_order_release);
  slot = -1;
}

// The file `path` leads to, links followed, so that the new file takes that name and the link
// stays a link.
std::string followed(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) fail(errno);
  return resolved;
}

// A new file of the user's own beside `target` (its name `target` + "." + six letters or digits,
// as mkostemp makes them), its name noted for the signal handler before the file exists: a second
// signal at any moment after then removes it (mkostemp's name is known only once the file is
// there, which leaves a moment when a signal would leave it behind).
int create_noted_beside(const std::string& target, std::string& name, int& slot) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    name = target + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    slot = note(name);
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    const int error = errno;
    forget(slot);
    if (error != EEXIST || attempt >= 100) {
      name.clear();
      fail(error);
    }
  }
}

}  // namespace

PendingFile::PendingFile(OutputFile file) : path_(file.path()) {
  struct stat st {};
  if (fstat(file.fd(), &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) {
    output_.emplace(std::move(file));
    return;
  }
  target_ = followed(path_);
  const int fd = create_noted_beside(target_, temporary_, slots_[0]);
  // The new file as the old one was (it is made the user's own only).
  if (fchmod(fd, st.st_mode & 07777) != 0) {
    const int error = errno;
    close(fd);
    abandon();
    fail(error);
  }
  close(fd);
  if (file.created()) slots_[1] = note(target_);
  original_.emplace(std::move(file));
  try {
    output_.emplace(OutputFile(temporary_));
  } catch (const std::runtime_error&) {
    abandon();
    throw;
  }
  output_->say_as(path_);
}

PendingFile::~PendingFile() {
  if (!temporary_.empty()) abandon();
}

OutputFile PendingFile::take() {
  OutputFile out = std::move(*output_);
  output_.reset();
  return out;
}

void PendingFile::commit() {
  if (output_) output_->close();
  output_.reset();
  if (temporary_.empty()) return;
  // On the disk before it takes the name, so that a crash leaves the old file or the new one.
  const int fd = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    abandon();
    fail(error);
  }
  close(fd);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    abandon();
    fail(error);
  }
  temporary_.clear();
  forget(slots_[0]);
  forget(slots_[1]);
  original_.reset();
}

void PendingFile::abandon() {
  if (output_) output_.reset();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  forget(slots_[0]);
  forget(slots_[1]);
  if (original_) original_->discard();
  original_.reset();
}

void remove_pending_files() {
  for (Slot& slot : g_slots) {
    if (slot.used.load(std::memory_order_acquire)) unlink(slot.path);
  }
}

}  // namespace scr
