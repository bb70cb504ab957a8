// A program's run on a platform that may go back in it: each time the platform asks (RunRestart),
// the program starts afresh on new services, and the platform brings it to the moment wanted.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/common/replay.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "script/key_history.h"
#include "services/platform.h"

namespace scr {

struct RunHooks {
  std::function<void(Services&)> started;     // new services, before the program starts on them
  std::function<void(Services&)> restarting;  // they are about to go: the run goes back
  // The run is over with `status`, its services still there; returns the status to exit with.
  std::function<int(Services&, int status)> ended;
};

// Runs `body` as run_body does until it ends for good; returns its status.
int run_restartable(Platform& platform, const ProgramBody& body, std::ostream& err,
                    const RunHooks& hooks = {});

// run_restartable with the program's keys kept in `history` by a key recorder watching each fresh
// start through `observed`, which ends the run for its observers (and `ended`, if any, is told
// after). `replay_command` heads the keys' script.
int run_keeping_keys(ObservedPlatform& observed, KeyHistory& history, const ProgramBody& body,
                     std::ostream& err, const std::string& replay_command,
                     const std::function<int(Services&, int status)>& ended = {});

// How the platform runs the program again for its replays: as run_body does, saying nothing.
ProgramRun replay_run(const ProgramBody& body);

}  // namespace scr
