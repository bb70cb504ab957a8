// FLYBOARD: the demonstration panel.
#include "flyboard/flyboard.h"
#include "flyboard/flyboard_info.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  return scr::run_program(argc, argv, flyboard::kProgramInfo, [](scr::Services& services) {
    flyboard::Flyboard program(services);
    program.run();
  });
}
