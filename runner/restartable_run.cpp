/*
 * Loops a program over fresh services until a pass ends without RunRestart; key keeping plugs into
 * that loop through its hooks, with one history shared by all passes.
 */
#include "runner/restartable_run.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "recording/key_recorder.h"
#include "services/services.h"

namespace scr {

int run_restartable(Platform& platform, const ProgramBody& body, std::ostream& err,
                    const RunHooks& hooks) {
  for (;;) {
    Services services(platform);
    if (hooks.started) hooks.started(services);
    try {
      // RunRestart must not derive from std::exception, or run_body would turn it into status 1
      // and the loop would never see it.
      const int status = run_body(services, body, err);
      return hooks.ended ? hooks.ended(services, status) : status;
    } catch (const RunRestart&) {
      // Declared outside the try, the services still exist here; they go before the next pass
      // builds its own.
      if (hooks.restarting) hooks.restarting(services);
    }
  }
}

int run_keeping_keys(ObservedPlatform& observed, KeyHistory& history, const ProgramBody& body,
                     std::ostream& err, const std::string& replay_command,
                     const std::function<int(Services&, int status)>& ended) {
  std::unique_ptr<KeyRecorder> keys;
  const auto let_go = [&] {
    if (!keys) return;
    // Taken off first, so the platform is not left observing a destroyed recorder.
    observed.remove(*keys);
    keys.reset();
  };
  const RunHooks hooks{
      .started =
          [&](Services& services) {
            keys = std::make_unique<KeyRecorder>(services.keyboard(), replay_command, &history);
            observed.add(*keys);
          },
      .restarting = [&](Services&) { let_go(); },
      .ended =
          [&](Services& services, int status) {
            // Comes before let_go, so the recorder is still among the observers when the run ends.
            observed.end_run(services);
            // The recorder lets go of the keyboard while the services still exist.
            let_go();
            return ended ? ended(services, status) : status;
          },
  };
  return run_restartable(observed, body, err, hooks);
}

ProgramRun replay_run(const ProgramBody& body) {
  // Copies the body, so the result may outlive the caller's.
  return [body](Services& services) {
    std::ostringstream quiet;
    run_body(services, body, quiet);
  };
}

}  // namespace scr
