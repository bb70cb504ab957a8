#include "runner/restartable_run.h"

#include <ostream>
#include <sstream>

#include "services/services.h"

namespace scr {

int run_restartable(Platform& platform, const ProgramBody& body, std::ostream& err,
                    const RunHooks& hooks) {
  for (;;) {
    Services services(platform);
    if (hooks.started) hooks.started(services);
    try {
      const int status = run_body(services, body, err);
      return hooks.ended ? hooks.ended(services, status) : status;
    } catch (const RunRestart&) {
      if (hooks.restarting) hooks.restarting(services);
    }
  }
}

ProgramRun replay_run(const ProgramBody& body) {
  return [body](Services& services) {
    std::ostringstream quiet;
    run_body(services, body, quiet);
  };
}

}  // namespace scr
