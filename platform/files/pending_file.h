// A recording's file that is never found half written, nor emptier than it was: a regular file's
// new contents go to a new file beside it, which takes the name in one step once they are
// complete; until then the name keeps what it held. A pipe or a device keeps nothing to lose and is
// written as the bytes come.
//
// A process killed before that step (a second Ctrl+C or SIGTERM) leaves the file as it was: its
// signal handler calls remove_pending_files(), which takes away the new files half made and any
// file the run created and never filled.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/files/output_file.h"

namespace scr {

class PendingFile {
 public:
  // `file` is the output as opened for its name (its checks done). Throws std::runtime_error
  // whose text is the reason only.
  explicit PendingFile(OutputFile file);
  ~PendingFile();  // not committed: the new file goes, the name keeps what it held
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Where the bytes go, once: the new file, or the output itself when it is not a regular file.
  OutputFile take();
  // The new contents, written and closed, take the name. Throws as the constructor does.
  void commit();
  // The bytes written are not wanted: the name keeps what it held (and a file the run created
  // goes).
  void abandon();

  const std::string& path() const { return path_; }

 private:
  std::string path_;       // as the person named it
  std::string target_;     // the file the name leads to, a link followed
  std::string temporary_;  // empty: written in place
  std::optional<OutputFile> output_;
  std::optional<OutputFile> original_;  // the output as opened, until committed
  std::array<int, 2> slots_{-1, -1};    // in the list remove_pending_files() reads
};

// Removes the files of every PendingFile not yet committed, and the files their runs created.
// Async-signal-safe: for a signal handler that is about to end the process.
void remove_pending_files();

}  // namespace scr
