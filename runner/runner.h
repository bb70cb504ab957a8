// Running a program: the command line, the headless runner or the window, and the way a run
// ends (end_program, a failure, a closed window, the end of the run time).
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string_view>

#include "services/program_info.h"
#include "services/services.h"

namespace scr {

using ProgramBody = std::function<void(Services&)>;

// The whole life of a program process; returns its exit status.
int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body);

// Runs the body on the services until it ends: 0 for end_program and the ends a platform
// makes, 1 after a failure (reported on the screen and to `err`, then a key awaited).
int run_body(Services& services, const ProgramBody& body, std::ostream& err);

}  // namespace scr
