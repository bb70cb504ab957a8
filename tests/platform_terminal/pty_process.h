// A program run on a pseudo-terminal of a given size, as a user's terminal would run it: the
// test reads what it draws, types bytes at it, resizes it and looks at the terminal's modes.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scr::testing_support {

winsize window_size(int columns, int rows, int x_pixels, int y_pixels);

// Where the program stands to a shell.
enum class Job {
  // The leader of a session of its own, as under setsid: no shell controls its process group
  // (it is orphaned), so a stop signal is discarded.
  Alone,
  // Started by a shell with job control: a process group of its own in the terminal's
  // foreground, whose parent (the shell, leading the session) waits for it.
  OfAShell,
};

class PtyProcess {
 public:
  // Starts `program` with `args` in `dir`, standard input and output on the terminal, standard
  // error into dir/stderr.txt.
  PtyProcess(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, winsize size, Job job = Job::Alone);
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;
  ~PtyProcess();

  void type(std::string_view bytes);
  void resize(winsize size);
  // To the program itself.
  void signal(int number);
  // Whether the program is stopped (by a signal, as a shell's job).
  bool stopped() const;
  // The terminal goes away, as when an SSH connection drops.
  void hang_up();
  // Reads until `done(output())` holds or `timeout_ms` passed; returns whether it held.
  bool read_until(const std::function<bool(const std::string&)>& done, int timeout_ms);
  // Reads what arrives for `ms` milliseconds, as a terminal keeps doing.
  void read_for(int ms) {
    read_until([](const std::string&) { return false; }, ms);
  }
  // The exit status, or -1 when the program did not exit by itself within `timeout_ms`.
  // Unless `reading`, nothing the program writes meanwhile is taken from the terminal. Once it
  // has exited, its status at once.
  int wait(int timeout_ms, bool reading = true);

  const std::string& output() const { return output_; }
  termios modes() const;
  // The modes the terminal had before the program started.
  const termios& modes_before() const { return before_; }

 private:
  void read_available(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;  // kept open so that the modes can be read after the program ended
  pid_t pid_ = -1;  // the process started: the program, or the shell that waits for it
  pid_t program_ = -1;
  bool exited_ = false;
  int status_ = -1;
  termios before_{};
  std::string output_;
};

bool same_modes(const termios& a, const termios& b);

// Runs `program` with standard output into a file (no terminal); returns its exit status and
// puts its standard error into `err`.
int run_without_terminal(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, std::string& err);

}  // namespace scr::testing_support
