// FLYBOARD: the demonstration panel.
#include "flyboard.h"
#include "flyboard_info.h"
#include "runner.h"

int main(int argc, char** argv) {
  return scr::run_program(argc, argv, flyboard::kProgramInfo, [](scr::Services& services) {
    flyboard::Flyboard program(services);
    program.run();
  });
}
