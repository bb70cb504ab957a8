// Runs the runner's test program as a child process and collects what it leaves behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace scr::testing_support {

struct ProbeResult {
  int status = -1;  // exit status, or -1 if the child did not exit normally
  std::string out;
  std::string err;
};

struct ProbeProcess {
  pid_t pid = -1;
  std::string out_path, err_path;
};

// How the probe's standard streams start.
struct ProbeStreams {
  std::optional<std::string> stdin_text;  // standard input (empty by default)
  std::string stdin_path;                 // ... or this file instead
  int stdout_fd = -1;                     // standard output into this instead of a file
  int closed_fd = -1;                     // 0, 1 or 2: that stream closed
};

// Starts the probe with `args` in `dir`, standard output and error into files there, SIGPIPE
// as a process starts with it.
ProbeProcess start_probe(const std::vector<std::string>& args, const std::string& dir,
                         const ProbeStreams& streams = {});
ProbeResult wait_probe(const ProbeProcess& process);

// As wait_probe, but a probe still running after `limit` is killed and gives no result.
std::optional<ProbeResult> wait_probe_within(const ProbeProcess& process,
                                             std::chrono::milliseconds limit);

inline ProbeResult run_probe(const std::vector<std::string>& args, const std::string& dir,
                             const std::optional<std::string>& stdin_text = std::nullopt) {
  ProbeStreams streams;
  streams.stdin_text = stdin_text;
  return wait_probe(start_probe(args, dir, streams));
}

}  // namespace scr::testing_support
