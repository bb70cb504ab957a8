#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/child_process.h"

namespace scr::testing_support {
namespace {

using std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

// The display number Xvfb chose, written to `fd` once it accepts clients; empty if it never is.
std::string read_display(int fd) {
  std::string text;
  const auto end = steady_clock::now() + kPatience;
  while (steady_clock::now() < end && text.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in 100 ms slices lets the loop check the deadline again.
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    const ssize_t n = read(fd, c, sizeof c);
    if (n <= 0) break;
    text.append(c, static_cast<std::size_t>(n));
  }
  const std::size_t newline = text.find('\n');
  // The newline marks the number complete: "99" and a newline give ":99", a bare "9" gives
  // nothing.
  return newline == std::string::npos ? "" : ":" + text.substr(0, newline);
}

}  // namespace

XServer::XServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fd_text = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    close(fds[0]);
    // -noreset: what one client sets on the root window (a usable area, as a window manager
    // would) stays when it disconnects, as on a desktop whose window manager stays connected.
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
           "0", screen.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid_ > 0) display_ = read_display(fds[0]);
  close(fds[0]);
}

XServer::~XServer() {
  end_process(pid_);
}

}  // namespace scr::testing_support
