// The terminal while a program runs in it: raw keys without echo, the alternate screen, no
// cursor (once hide_cursor() is called), output that never blocks. The destructor puts back exactly
// what was there (termios, cursor, main screen), so every way out of a run that unwinds (the
// program's end, Ctrl+C, SIGTERM, SIGHUP, a failure, an exception) leaves the terminal as it found
// it.
#pragma once

#include <termios.h>

#include <string>

#include "platform/common/backend.h"
#include "platform/common/picture_layout.h"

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
  // The terminal hung up: its input ended (a raw terminal only ends on a hangup).
  bool hung_up() const { return hung_up_; }

 private:
  void write_all_briefly(std::string text);

  int output_fd_ = -1;  // a descriptor of our own, so non-blocking mode stays ours
  int input_fd_ = -1;
  bool own_input_ = false;
  termios saved_{};
  bool raw_ = false;
  bool screen_switched_ = false;
  bool show_cursor_at_end_ = false;
  bool hung_up_ = false;
};

}  // namespace scr
