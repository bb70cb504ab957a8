/*
 * Hands run_program the glidevue description, completed with the built-in icon, and a callback
 * that runs one Glidevue.
 */
#include "glidevue/glidevue.h"
#include "glidevue/glidevue_info.h"
#include "runner/built_icon.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  scr::ProgramInfo info = glidevue::kProgramInfo;
  info.icon = scr::kBuiltIcon;
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    glidevue::Glidevue program(services);
    program.run();
  });
}
