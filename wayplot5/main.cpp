/*
 * Adds the built icon to a copy of the program's constant description, then has run_program start
 * Wayplot5 through a callback.
 */
#include "runner/built_icon.h"
#include "runner/runner.h"
#include "wayplot5/wayplot5.h"
#include "wayplot5/wayplot5_info.h"

int main(int argc, char** argv) {
  scr::ProgramInfo info = wayplot5::kProgramInfo;
  info.icon = scr::kBuiltIcon;
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    wayplot5::Wayplot5 program(services);
    program.run();
  });
}
