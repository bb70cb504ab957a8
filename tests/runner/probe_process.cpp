/*
 * Starting a probe and waiting for it are separate steps, joined by the ProbeProcess value that
 * carries the pid and the two output paths. Either wait turns the exit status and those files into
 * a ProbeResult. The file names are fixed, so two probes started in one folder share their paths.
 */
#include "tests/runner/probe_process.h"

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace scr::testing_support {

namespace {

// What an ended probe left behind.
ProbeResult result_of(const ProbeProcess& process, int status) {
  return {status, read_file(process.out_path), read_file(process.err_path)};
}

}  // namespace

ProbeProcess start_probe(const std::vector<std::string>& args, const std::string& dir,
                         const ProbeStreams& streams) {
  ProbeProcess p;
  p.out_path = dir + "/probe.out";
  p.err_path = dir + "/probe.err";
  std::string in_path = streams.stdin_path;
  // A stdin_path wins over stdin_text; with neither set, the probe gets an empty file.
  if (in_path.empty()) {
    in_path = dir + "/probe.in";
    write_file(in_path, streams.stdin_text.value_or(""));
  }
  ChildStreams child{in_path, p.out_path, p.err_path, streams.stdout_fd};
  // Clears the child's copy of the path; p keeps its own.
  if (streams.closed_fd == 0) child.in.clear();
  if (streams.closed_fd == 1) child.out.clear();
  if (streams.closed_fd == 2) child.err.clear();
  p.pid = start_process(RUNNER_PROBE, args, dir, child);
  return p;
}

std::optional<ProbeResult> wait_probe_within(const ProbeProcess& process,
                                             std::chrono::milliseconds limit) {
  const std::optional<int> status = wait_process_within(process.pid, limit);
  if (!status) return std::nullopt;
  return result_of(process, *status);
}

ProbeResult wait_probe(const ProbeProcess& process) {
  return result_of(process, wait_process(process.pid));
}

}  // namespace scr::testing_support
