#include "platform/terminal/job_control.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace scr {
namespace {

volatile std::sig_atomic_t stop_requested_by_signal = 0;
volatile std::sig_atomic_t continued = 0;

extern "C" void on_tstp(int) {
  stop_requested_by_signal = 1;
}
extern "C" void on_cont(int) {
  continued = 1;
}

void catch_signal(int number, void (*handler)(int), int flags, struct sigaction* saved) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(number, &action, saved);
}

pid_t parent_of(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return -1;
  char text[512];
  const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = '\0';
  // "pid (name) state ppid ...": the name may hold anything, so the fields start after its last
  // ')'.
  const std::string_view line(text, n);
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string_view::npos) return -1;
  int parent = -1;
  if (std::sscanf(text + name_end + 1, " %*c %d", &parent) != 1) return -1;
  return parent;
}

}  // namespace

JobControl::JobControl() {
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  // Whoever started the run asked for it never to be stopped.
  tstp_ignored_ = current.sa_handler == SIG_IGN;
  stop_requested_by_signal = 0;
  continued = 0;
  if (!tstp_ignored_) catch_signal(SIGTSTP, on_tstp, 0, &saved_tstp_);
  // Restarted, so that a call the stop interrupted (taking the terminal back) simply goes on.
  catch_signal(SIGCONT, on_cont, SA_RESTART, &saved_cont_);
}

JobControl::~JobControl() {
  if (!tstp_ignored_) sigaction(SIGTSTP, &saved_tstp_, nullptr);
  sigaction(SIGCONT, &saved_cont_, nullptr);
}

bool JobControl::take_stop_request() {
  if (stop_requested_by_signal == 0) return false;
  stop_requested_by_signal = 0;
  return true;
}

bool JobControl::take_continued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

bool JobControl::may_stop() const {
  return !tstp_ignored_ && !process_group_orphaned();
}

void JobControl::stop() {
  // The default action stops the process; the whole group, as the terminal's own Ctrl+Z does, so
  // that a shell waiting for another process of the job (make run) sees the job stopped.
  catch_signal(SIGTSTP, SIG_DFL, 0, nullptr);
  kill(0, SIGTSTP);
  catch_signal(SIGTSTP, on_tstp, 0, nullptr);
  stop_requested_by_signal = 0;
  continued = 0;
}

bool process_group_orphaned() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  DIR* proc = opendir("/proc");
  // Not known: the kernel still discards a stop in an orphaned group, so the run goes on.
  if (proc == nullptr) return false;
  bool orphaned = true;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || getpgid(static_cast<pid_t>(pid)) != group) continue;
    const pid_t parent = parent_of(static_cast<pid_t>(pid));
    if (parent > 0 && getpgid(parent) != group && getsid(parent) == session) {
      orphaned = false;
      break;
    }
  }
  closedir(proc);
  return orphaned;
}

}  // namespace scr
