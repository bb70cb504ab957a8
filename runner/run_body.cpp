// How a program's run ends, the same for every platform: end_program and the ends a platform
// makes give their status, a failure is reported on the screen and gives 1, a script that could
// not do what it asked for gives 2.
#include <exception>
#include <ostream>

#include "runner/runner.h"
#include "script/script_player.h"

namespace scr {

int run_body(Services& services, const ProgramBody& body, std::ostream& err) {
  try {
    body(services);
    // A program that returns ends as end_program ends it.
    services.end_program();
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const IllegalFunctionCall& failure) {
    try {
      services.report_failure(failure, err);
    } catch (const ProgramExit&) {
      // The run ended while waiting for the key; the failure still decides the status.
    } catch (const IllegalFunctionCall&) {
    } catch (const ScriptFailure& script_failure) {
      err << script_failure.what() << '\n';
    }
    return 1;
  } catch (const ScriptFailure& failure) {
    err << failure.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    err << "internal error: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace scr
