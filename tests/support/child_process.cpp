/*
 * Runs other programs for the tests: the parent prepares arguments and environment and forks, and
 * the child sets up its streams and folder before it becomes the program. The id that
 * start_process returns goes to one of the waiting functions or to end_process, which reap the
 * child; after that it must not be used again. output_of stands apart and leaves the starting to
 * popen.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace scr::testing_support {

namespace {

// In the sanitizer build, the leak checker of every program a test starts (through fork, popen or
// a shell) leaves out what system libraries keep; the test process read its own options already.
[[maybe_unused]] const bool kChildrenLeaveOutSystemLeaks =
    setenv("LSAN_OPTIONS", "suppressions=" SCR_LSAN_SUPPRESSIONS ":print_suppressions=0", 0) == 0;

// A normal exit gives 0 to 255, so -1 cannot be mistaken for one.
int status_of(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

std::vector<std::string> child_environment(const std::string& dir) {
  constexpr std::string_view kName = "XDG_CONFIG_HOME=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Inherited entries of this name are dropped, because with two in the list a program could
    // take the first.
    if (std::string_view(*entry).substr(0, kName.size()) != kName) environment.emplace_back(*entry);
  }
  // Made absolute because the child changes into `dir`, from where a relative path would lead
  // elsewhere.
  environment.push_back(std::string(kName) + std::filesystem::absolute(dir).string() + "/config");
  return environment;
}

std::vector<char*> exec_pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t start_process(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dir, const ChildStreams& streams) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  // Built before the fork, since allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv = exec_pointers(words);
  std::vector<std::string> environment = child_environment(dir);
  std::vector<char*> envp = exec_pointers(environment);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    // Everything is opened before anything is put in place, so that a stream closed on
    // purpose is not taken by a file opened after it.
    const auto open_named = [](const std::string& name, int flags) {
      return name.empty() ? -1 : open(name.c_str(), flags | O_CLOEXEC, 0644);
    };
    const int in = open_named(streams.in, O_RDONLY);
    const int out = streams.out_fd >= 0 ? streams.out_fd
                                        : open_named(streams.out, O_WRONLY | O_CREAT | O_TRUNC);
    const int err = open_named(streams.err, O_WRONLY | O_CREAT | O_TRUNC);
    // -1 under an empty name means a stream to close, under any other a failed open.
    const bool opened = (in >= 0 || streams.in.empty()) && (out >= 0 || streams.out.empty()) &&
                        (err >= 0 || streams.err.empty());
    // The names above were opened from the parent's folder; after chdir a relative program path
    // counts from `dir`. _exit leaves out the parent's exit handlers and buffered output, and 127
    // is what a shell reports for a command it cannot run.
    if (!opened || chdir(dir.c_str()) != 0) _exit(127);
    const int wanted[] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
      if (wanted[fd] >= 0) {
        dup2(wanted[fd], fd);
      } else {
        close(fd);
      }
    }
    // An ignored signal stays ignored across execve, so the default has to be put back.
    struct sigaction pipe_default {};
    pipe_default.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &pipe_default, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int wait_process(pid_t pid) {
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status_of(raw);
}

std::optional<int> wait_process_within(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int raw = 0;
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) return status_of(raw);
    if (done < 0 && errno != EINTR) return std::nullopt;
    // Checked after the look at the child, so even a limit of 0 accepts one that has already
    // ended.
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      wait_process(pid);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void end_process(pid_t pid) {
  // kill would take 0 or a negative id as a process group or more.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace scr::testing_support
