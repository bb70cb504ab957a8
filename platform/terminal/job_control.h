// The run as a shell's job: Ctrl+Z (which raw mode hands over as a byte) and SIGTSTP ask for the
// process to stop, once the terminal is put back; SIGCONT says it goes on. A process group no
// shell controls (orphaned: started without job control, or its shell gone) is never stopped, as
// nothing would ever continue it; nor is a run whose SIGTSTP was ignored when it started.
#pragma once

#include <csignal>

namespace scr {

// Catches SIGTSTP and SIGCONT while it lives, and puts their handling back at the end.
class JobControl {
 public:
  JobControl();
  JobControl(const JobControl&) = delete;
  JobControl& operator=(const JobControl&) = delete;
  ~JobControl();

  // True once after each SIGTSTP.
  bool take_stop_request();
  // True once after each SIGCONT.
  bool take_continued();
  // Whether a stop would ever end: SIGTSTP not ignored, and a shell that can continue the group.
  bool may_stop() const;
  // Stops the process group, as the terminal itself would on Ctrl+Z; returns once continued.
  void stop();

 private:
  struct sigaction saved_tstp_ {};
  struct sigaction saved_cont_ {};
  bool tstp_ignored_ = false;
};

// Whether no process of this process group has a parent in another group of the same session,
// the one place a shell with job control waits; a stop signal is then discarded (Linux, /proc).
bool process_group_orphaned();

}  // namespace scr
