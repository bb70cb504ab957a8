// Output files (snapshots, text dumps, recordings). Each is opened without waiting, so that a pipe
// nobody reads fails at once instead of stopping the run for ever, and without changing what it
// holds until the output starts, so that a run that cannot start leaves its files as they were.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace scr {

// A file as the system knows it, whatever name leads to it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file `path` leads to, if there is one.
std::optional<FileIdentity> identity_of(const std::string& path);

class OutputFile {
 public:
  // Opens `path` for writing without waiting and without changing it. Throws std::runtime_error
  // whose text is the reason only (the system's, e.g. "No such device or address"): the caller
  // names the file.
  explicit OutputFile(const std::string& path);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();  // closes; what was written stays

  // The output starts: a regular file is emptied (pipes and devices hold nothing). Throws as the
  // constructor does, and so do write and close.
  void truncate();
  void write(std::string_view bytes);
  void close();
  // Hands the descriptor over (to a FILE*), which is then the new owner's to close.
  int release();
  // For a run that never started: closes the file and removes it, but only if this object
  // created it and the name still leads to that file.
  void discard();

  const std::string& path() const { return path_; }
  // The name messages give it, where that is not the name it was opened by (a new file that takes
  // another's name once complete).
  void say_as(std::string path) { path_ = std::move(path); }
  int fd() const { return fd_; }
  // Whether opening it made it: it did not exist before.
  bool created() const { return created_; }
  // None for a character device (/dev/null, a terminal): it keeps nothing two outputs could
  // spoil.
  std::optional<FileIdentity> identity() const;

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool character_device_ = false;
  FileIdentity identity_;
};

// As OutputFile(path), but the error names the file: "cannot write 'PATH': reason".
OutputFile open_output_file(const std::string& path);

// While it lives, no output of this process may write into the file: a snapshot written over a
// recording's file would spoil both. `owner` names the claim in messages ("--record 'run.gif'").
class OutputClaim {
 public:
  OutputClaim(const OutputFile& file, std::string owner);
  ~OutputClaim();
  OutputClaim(const OutputClaim&) = delete;
  OutputClaim& operator=(const OutputClaim&) = delete;

  // The owner of a claim on `file`, if any.
  static std::optional<std::string> owner_of(const std::optional<FileIdentity>& file);

 private:
  std::optional<FileIdentity> file_;
};

// The reason given for a file an OutputClaim holds: "the same file as --record 'run.gif'".
std::string same_file_as(const std::string& owner);

// Creates or truncates `path` and writes `bytes` to it, unless an OutputClaim holds the file;
// /dev/null and pipes with a reader work as files do. Throws std::runtime_error whose text is the
// reason only.
void write_output_file(const std::string& path, std::string_view bytes);

}  // namespace scr
