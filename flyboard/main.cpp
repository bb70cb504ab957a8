// FLYBOARD: the demonstration panel.
#include "flyboard.h"
#include "runner.h"

int main(int argc, char** argv) {
  const scr::ProgramInfo info{
      .name = "FLYBOARD",
      .command = "flyboard",
      .summary = "Demonstration flight display panel: menu bar, coastline map and ownship",
      .escape_quits = false,
  };
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    flyboard::Flyboard program(services);
    program.run();
  });
}
