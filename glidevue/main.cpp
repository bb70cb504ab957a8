#include "glidevue.h"
#include "runner.h"

int main(int argc, char** argv) {
  const scr::ProgramInfo info{
      .name = "GLIDEVUE",
      .command = "glidevue",
      .summary = "Approach display: a runway in perspective, then a missed approach, for ever.",
      .escape_quits = true,
  };
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    glidevue::Glidevue program(services);
    program.run();
  });
}
