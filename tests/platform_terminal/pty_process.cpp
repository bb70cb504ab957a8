/*
 * Runs a program on a new pseudo-terminal while the test plays the terminal at the master end. The
 * constructor forks the program, directly or below a small waiting shell, and learns its process
 * id through a pipe. Signals go to program_, while pid_ is the child that is waited for; the two
 * are equal without a shell. What is read from the master gathers in output_, and exited_ tells
 * the destructor that nothing is left to kill.
 */
#include "tests/platform_terminal/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace scr::testing_support {
namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A death by signal gives -1 here, but under the shell it arrives as a normal exit with 128 plus
// the signal, such as 137 for SIGKILL.
int status_of(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

winsize window_size(int columns, int rows, int x_pixels, int y_pixels) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_xpixel = static_cast<unsigned short>(x_pixels);
  ws.ws_ypixel = static_cast<unsigned short>(y_pixels);
  return ws;
}

PtyProcess::PtyProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, winsize size, Job job) {
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(slave_, &before_);
  // The argument and environment arrays are built before the fork, since allocating memory is not
  // async-signal-safe.
  std::vector<std::string> text{program};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv = exec_pointers(text);
  std::vector<std::string> environment = child_environment(dir);
  std::vector<char*> envp = exec_pointers(environment);
  const std::string err_path = dir + "/stderr.txt";
  int told[2];  // the program's process id, from the shell
  if (pipe2(told, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    close(told[0]);
    if (job == Job::OfAShell) {
      const pid_t child = fork();
      if (child < 0) _exit(127);
      if (child > 0) {
        // The shell: a job of its own for the program, then wait for it to end (not to stop).
        close(master_);
        // Parent and child both set the group, so it exists whichever of them runs first.
        setpgid(child, child);
        (void)!write(told[1], &child, sizeof child);
        close(told[1]);
        int raw = 0;
        while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
      }
      // Into the terminal's foreground, as a shell puts a job it starts; until then the group is
      // in the background, where taking the terminal would stop it.
      setpgid(0, 0);
      struct sigaction ignore {
      }, saved{};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGTTOU, &ignore, &saved);
      tcsetpgrp(slave_, getpid());
      // Restored before execve, because an ignored signal stays ignored in the new program.
      sigaction(SIGTTOU, &saved, nullptr);
    } else {
      const pid_t self = getpid();
      (void)!write(told[1], &self, sizeof self);
    }
    close(told[1]);
    // Opened before chdir, as err_path begins with dir, which may be relative.
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(err, 2);
    // A copy of the master left open in the program would keep the terminal alive after hang_up.
    close(master_);
    close(slave_);
    close(err);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(told[1]);
  // The parent has closed its write end, so if the child dies before writing, this read returns 0
  // instead of blocking, and program_ stays -1.
  while (read(told[0], &program_, sizeof program_) < 0 && errno == EINTR) {
  }
  close(told[0]);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
  if (!exited_) {
    if (program_ > 0 && program_ != pid_) kill(program_, SIGKILL);
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
  }
  if (master_ >= 0) close(master_);
  close(slave_);
}

// Writes may be partial, so it loops until all bytes are taken; an error other than EAGAIN or
// EINTR drops the rest.
void PtyProcess::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      read_available(10);  // make room: the program may be waiting to write
    }
  }
}

void PtyProcess::resize(winsize size) {
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProcess::signal(int number) {
  kill(program_, number);
}

bool PtyProcess::stopped() const {
  const std::string stat = read_file("/proc/" + std::to_string(program_) + "/stat");
  // "pid (name) state ...": the state follows the name's last parenthesis.
  const std::size_t name_end = stat.rfind(')');
  // In "41 (my prog) T" the last parenthesis is at index 11 and the state at 13.
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'T';
}

void PtyProcess::hang_up() {
  close(master_);
  // With -1, later reads return at once and the destructor does not close the descriptor twice.
  master_ = -1;
}

void PtyProcess::read_available(int timeout_ms) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool PtyProcess::read_until(const std::function<bool(const std::string&)>& done, int timeout_ms) {
  const int64_t give_up = now_ms() + timeout_ms;
  // The condition sees all output since the start and is tested before the clock, so text that has
  // already arrived counts even with a timeout of 0.
  while (!done(output_)) {
    const int64_t left = give_up - now_ms();
    if (left <= 0) return false;
    read_available(static_cast<int>(std::min<int64_t>(left, 20)));
  }
  return true;
}

int PtyProcess::wait(int timeout_ms, bool reading) {
  if (exited_) return status_;
  const int64_t give_up = now_ms() + timeout_ms;
  int raw = 0;
  for (;;) {
    if (reading) {
      read_available(5);
    } else {
      poll(nullptr, 0, 5);
    }
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) break;
    // The program keeps running after a timeout, so wait can be called again.
    if (now_ms() > give_up) return -1;
  }
  exited_ = true;
  status_ = status_of(raw);
  // Collects what was written just before the exit.
  read_available(0);
  return status_;
}

termios PtyProcess::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int run_without_terminal(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, std::string& err) {
  const std::string err_path = dir + "/stderr.txt";
  const int status = run_process(program, args, dir, {"/dev/null", dir + "/stdout.txt", err_path});
  err = read_file(err_path);
  return status;
}

}  // namespace scr::testing_support
