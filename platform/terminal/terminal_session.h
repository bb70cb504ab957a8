// The terminal while a program runs in it: raw keys without echo, the alternate screen, no
// cursor (once hide_cursor() is called), Escape before a letter typed with Alt (once asked for),
// output that never blocks. The destructor puts back exactly what was there (termios, cursor,
// Alt, main screen), so every way out of a run that unwinds (the program's end, Ctrl+C, SIGTERM,
// SIGHUP, a failure, an exception) leaves the terminal as it found it; so does a stop (Ctrl+Z,
// SIGTSTP) until the run goes on.
#pragma once

#include <termios.h>

#include <string>

#include "platform/common/backend.h"
#include "platform/common/picture_layout.h"
#include "platform/terminal/job_control.h"

namespace scr {

struct TerminalSize {
  int columns = 0, rows = 0;
  PixelSize pixels;  // zero where the terminal does not say
};

class TerminalSession {
 public:
  // Throws BackendUnavailable when standard output is not a terminal.
  TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  int input_fd() const { return input_fd_; }
  int output_fd() const { return output_fd_; }
  TerminalSize size() const;
  // True once after each SIGWINCH.
  bool take_resize();

  // Writes what the terminal takes now without waiting and removes it from `pending`.
  void write_some(std::string& pending);
  // Reads what has arrived without waiting (empty when nothing has).
  std::string read_available();
  // Hides the cursor; `shown_before` says whether to show it again at the end.
  void hide_cursor(bool shown_before);
  // A late answer to the question whether the cursor was shown before the run.
  void cursor_was_shown(bool shown_before) { show_cursor_at_end_ = shown_before; }
  // Appends to `out` the question whether the terminal sends Escape before a letter typed with
  // Alt (xterm's metaSendsEscape), then the request that it does; it is put back only once the
  // answer says it was off (meta_escape_was_set).
  void ask_meta_escape(std::string& out);
  void meta_escape_was_set(bool set_before) { reset_meta_at_end_ = !set_before; }
  // Sent before the terminal is put back (at the end and before a stop): what takes away a
  // picture the terminal keeps.
  void set_put_away(std::string_view text) { put_away_ = text; }

  // True once after each SIGTSTP.
  bool take_stop_request() { return jobs_.take_stop_request(); }
  // Puts the terminal back and stops the process until it is continued, then takes the terminal
  // again; false, with nothing done, where no shell could continue it.
  bool suspend();
  // After a SIGCONT (a stop this session did not make): takes the terminal again, in case the
  // shell changed it meanwhile. True when there was one.
  bool take_continued();
  // The terminal hung up: its input ended (a raw terminal only ends on a hangup).
  bool hung_up() const { return hung_up_; }

 private:
  void write_all(std::string text);
  void put_back();
  void take_back();

  int output_fd_ = -1;  // a descriptor of our own, so non-blocking mode stays ours
  int input_fd_ = -1;
  bool own_input_ = false;
  termios saved_{};
  termios raw_modes_{};
  bool raw_ = false;
  bool screen_switched_ = false;
  bool cursor_hidden_ = false;
  bool show_cursor_at_end_ = false;
  bool meta_asked_ = false;
  bool reset_meta_at_end_ = false;
  bool hung_up_ = false;
  std::string put_away_;
  JobControl jobs_;
};

}  // namespace scr
