// What differs between a run as a process of its own and a run on a web page: where what it says
// goes, where its script comes from, the files its recordings go to and the host's own hooks
// around the run. run_program (runner.cpp) is the one flow; each build hands it its host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/backend.h"
#include "recording/run_view.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "script/script.h"
#include "script/snapshot_sink.h"

namespace scr {

class RunHost {
 public:
  virtual ~RunHost() = default;

  virtual Host where() const = 0;
  // Before the command line is read (the standard streams, signals that would end the process).
  virtual void prepare() {}
  // Says what the command line asked for instead of a run (--help, --version); returns the
  // status to end with.
  virtual int answer(const std::string& text) = 0;
  // Says why the command line cannot be taken; returns the status (2).
  virtual int bad_options(const std::string& reason) = 0;
  // The options with what the host keeps between runs.
  virtual Options settled(const Options& options, const std::vector<std::string_view>&) {
    return options;
  }
  // The run's script; nothing, once it has said why it cannot be run.
  virtual std::optional<Script> script(const Options& options) = 0;
  // Claims what the run's recordings write before the backend is there; false once it has said
  // why the run must not start.
  virtual bool claim(const Options& options, const Script& script) = 0;
  // Where the script's snapshots go.
  virtual SnapshotSink& sink() = 0;
  // What the backend takes of the host: the recording its key turns, the keys kept for going
  // back.
  virtual void equip(BackendContext& context) = 0;
  // The backend cannot run here (`reason`): gives back what claim() took; returns the status.
  virtual int unavailable(const std::string& reason) = 0;
  // Runs `body` on `platform` with the recordings watching, seen as `view` says; then what the
  // host does after a run, the platform put away first where that matters. Returns the status to
  // end with.
  virtual int run(std::unique_ptr<Platform> platform, const ProgramBody& body, RunView& view,
                  const Options& options) = 0;
};

// This build's host: a process of its own natively, the page in the browser build.
std::unique_ptr<RunHost> make_run_host(std::string_view command);

// The whole life of a run on `host`; `args` are the command line after the program's name.
int run_program(RunHost& host, const std::vector<std::string_view>& args, const ProgramInfo& info,
                const ProgramBody& body);

}  // namespace scr
