#include "tests/runner/probe_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace scr::testing_support {

std::string make_temp_dir() {
  std::string pattern = ::testing::TempDir() + "/runner_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

ProbeProcess start_probe(const std::vector<std::string>& args, const std::string& dir,
                         const ProbeStreams& streams) {
  ProbeProcess p;
  p.out_path = dir + "/probe.out";
  p.err_path = dir + "/probe.err";
  std::string in_path = streams.stdin_path;
  if (in_path.empty()) {
    in_path = dir + "/probe.in";
    write_file(in_path, streams.stdin_text.value_or(""));
  }

  std::vector<std::string> argv_text{RUNNER_PROBE};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  p.pid = fork();
  if (p.pid < 0) throw std::runtime_error("fork failed");
  if (p.pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(p.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(p.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(streams.stdout_fd >= 0 ? streams.stdout_fd : out, 1);
    dup2(err, 2);
    if (streams.closed_fd >= 0) close(streams.closed_fd);
    // As a shell starts a program: whatever this test process does with SIGPIPE.
    struct sigaction pipe_default {};
    pipe_default.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &pipe_default, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return p;
}

namespace {

// What an ended probe left behind; `raw` is its status from waitpid.
ProbeResult result_of(const ProbeProcess& process, int raw) {
  ProbeResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(process.out_path);
  r.err = read_file(process.err_path);
  return r;
}

}  // namespace

std::optional<ProbeResult> wait_probe_within(const ProbeProcess& process,
                                             std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int raw = 0;
    const pid_t done = waitpid(process.pid, &raw, WNOHANG);
    if (done == process.pid) return result_of(process, raw);
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(process.pid, SIGKILL);
      wait_probe(process);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ProbeResult wait_probe(const ProbeProcess& process) {
  int raw = 0;
  while (waitpid(process.pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return result_of(process, raw);
}

}  // namespace scr::testing_support
