#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "services/platform.h"

namespace scr {
namespace {

volatile std::sig_atomic_t resized = 0;
struct sigaction saved_winch {};
struct sigaction saved_hup {};

extern "C" void on_winch(int) {
  resized = 1;
}
extern "C" void on_hangup(int) {
  request_stop();
}

// The alternate screen, entered cleared; the main one and the cursor's place are kept.
constexpr std::string_view kEnter = "\x1b[?1049h";
// An image cut off by the end of the run is closed first, or the terminal would swallow the
// rest as part of it.
constexpr std::string_view kEndImage = "\x1b\\";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kMetaEscapeOn = "\x1b[?1036h";
constexpr std::string_view kMetaEscapeOff = "\x1b[?1036l";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// A terminal that reads slowly (a busy SSH link) still gets the terminal back whole; one that
// never reads cannot hold the process for longer than this.
constexpr int kPutBackWaitMs = 10'000;

int open_terminal_of(int fd, int flags) {
  const char* name = ttyname(fd);
  if (name == nullptr) return -1;
  return open(name, flags | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

TerminalSession::TerminalSession() {
  if (isatty(STDOUT_FILENO) == 0) throw BackendUnavailable("--terminal needs a terminal");
  output_fd_ = open_terminal_of(STDOUT_FILENO, O_RDWR | O_NONBLOCK);
  if (output_fd_ < 0) throw BackendUnavailable("--terminal needs a terminal");
  // Keys come from standard input; when that is not the terminal (a script read from it), from
  // the terminal the picture goes to.
  if (isatty(STDIN_FILENO) != 0) {
    input_fd_ = STDIN_FILENO;
  } else {
    input_fd_ = output_fd_;
  }

  if (tcgetattr(input_fd_, &saved_) != 0) {
    close(output_fd_);
    throw BackendUnavailable("--terminal needs a terminal");
  }
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(input_fd_, TCSANOW, &raw) == 0) raw_ = true;
  raw_modes_ = raw;

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_winch;
  sigaction(SIGWINCH, &action, &saved_winch);
  action.sa_handler = on_hangup;
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGHUP, &action, &saved_hup);
  resized = 0;

  write_all(std::string(kEnter));
  screen_switched_ = true;
}

TerminalSession::~TerminalSession() {
  put_back();
  sigaction(SIGWINCH, &saved_winch, nullptr);
  sigaction(SIGHUP, &saved_hup, nullptr);
  close(output_fd_);
}

TerminalSize TerminalSession::size() const {
  winsize ws{};
  if (ioctl(output_fd_, TIOCGWINSZ, &ws) != 0) return {80, 24, {}};
  return {ws.ws_col == 0 ? 80 : ws.ws_col,
          ws.ws_row == 0 ? 24 : ws.ws_row,
          {ws.ws_xpixel, ws.ws_ypixel}};
}

void TerminalSession::hide_cursor(bool shown_before) {
  write_all(std::string(kHideCursor));
  cursor_hidden_ = true;
  show_cursor_at_end_ = shown_before;
}

void TerminalSession::ask_meta_escape(std::string& out) {
  out += "\x1b[?1036$p";
  out += kMetaEscapeOn;
  meta_asked_ = true;
}

bool TerminalSession::suspend() {
  if (!jobs_.may_stop()) return false;
  put_back();
  jobs_.stop();
  take_back();
  return true;
}

bool TerminalSession::take_continued() {
  if (!jobs_.take_continued()) return false;
  take_back();
  return true;
}

void TerminalSession::put_back() {
  if (screen_switched_) {
    std::string leave(kEndImage);
    leave += put_away_;
    if (cursor_hidden_ && show_cursor_at_end_) leave += kShowCursor;
    if (meta_asked_ && reset_meta_at_end_) leave += kMetaEscapeOff;
    leave += kLeaveScreen;
    write_all(std::move(leave));
  }
  if (raw_) tcsetattr(input_fd_, TCSANOW, &saved_);
}

// The terminal as the run had it. An image cut short when the process stopped is closed first.
void TerminalSession::take_back() {
  if (raw_) tcsetattr(input_fd_, TCSANOW, &raw_modes_);
  if (!screen_switched_) return;
  std::string take(kEndImage);
  take += kEnter;
  if (cursor_hidden_) take += kHideCursor;
  if (meta_asked_) take += kMetaEscapeOn;
  write_all(std::move(take));
}

bool TerminalSession::take_resize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

void TerminalSession::write_some(std::string& pending) {
  std::size_t written = 0;
  while (written < pending.size()) {
    const ssize_t n = write(output_fd_, pending.data() + written, pending.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The terminal is gone (hung up): nothing more can be shown.
    written = pending.size();
  }
  pending.erase(0, written);
}

std::string TerminalSession::read_available() {
  std::string bytes;
  char buffer[512];
  for (;;) {
    pollfd p{input_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
    const ssize_t n = read(input_fd_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno == EIO)) hung_up_ = true;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return bytes;
}

void TerminalSession::write_all(std::string text) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::milliseconds(kPutBackWaitMs);
  while (!text.empty()) {
    write_some(text);
    if (text.empty()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{output_fd_, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

}  // namespace scr
