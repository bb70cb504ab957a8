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

// Starts the probe with `args`, standard output and error into files in `dir`, standard input
// from `stdin_text` (or empty), or closed with `close_stdin`.
ProbeProcess start_probe(const std::vector<std::string>& args, const std::string& dir,
                         const std::optional<std::string>& stdin_text = std::nullopt,
                         bool close_stdin = false);
ProbeResult wait_probe(const ProbeProcess& process);

// As wait_probe, but a probe still running after `limit` is killed and gives no result.
std::optional<ProbeResult> wait_probe_within(const ProbeProcess& process,
                                             std::chrono::milliseconds limit);

inline ProbeResult run_probe(const std::vector<std::string>& args, const std::string& dir,
                             const std::optional<std::string>& stdin_text = std::nullopt) {
  return wait_probe(start_probe(args, dir, stdin_text));
}

}  // namespace scr::testing_support
