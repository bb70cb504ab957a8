// FLYBOARD: the demonstration panel.
#include "flyboard/flyboard.h"
#include "flyboard/flyboard_info.h"
#include "runner/built_icon.h"
#include "runner/runner.h"

// Completes a copy of the constant program record with the icon, then has the runner start the
// program on its services.
int main(int argc, char** argv) {
  scr::ProgramInfo info = flyboard::kProgramInfo;
  info.icon = scr::kBuiltIcon;
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    flyboard::Flyboard program(services);
    program.run();
  });
}
