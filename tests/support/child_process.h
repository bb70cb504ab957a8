// Another program run as a child process, its standard streams on files, as a shell would run it
// (SIGPIPE as a process starts with it, whatever the test process does with it).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace scr::testing_support {

// An empty name: that stream closed.
struct ChildStreams {
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  int out_fd = -1;  // standard output into this descriptor (a pipe's end) instead of `out`
};

// The environment a child started in `dir` gets: this process's, with XDG_CONFIG_HOME in
// dir/config, so that no program a test starts reads the developer's kept settings and each
// test can keep its own.
std::vector<std::string> child_environment(const std::string& dir);
// As execv takes them: pointers into `words`, then a null.
std::vector<char*> exec_pointers(std::vector<std::string>& words);

// Starts `program` with `args` in the folder `dir` (in child_environment(dir)); throws
// std::runtime_error when it cannot.
pid_t start_process(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dir, const ChildStreams& streams = {});

// The child's exit status once it ended; -1 when it did not exit by itself (a signal).
int wait_process(pid_t pid);
// The same, but a child still running after `limit` is killed and gives nullopt.
std::optional<int> wait_process_within(pid_t pid, std::chrono::milliseconds limit);

// start_process and wait_process.
inline int run_process(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir, const ChildStreams& streams = {}) {
  return wait_process(start_process(program, args, dir, streams));
}

// Asks the child to end (SIGTERM), so that it can tidy up (an X server removes its lock file and
// socket); kills it if it has not ended after a generous while; reaps it either way.
void end_process(pid_t pid);

// What a shell command prints on its standard output.
std::string output_of(const std::string& command);

}  // namespace scr::testing_support
