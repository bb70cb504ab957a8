#include "runner/runner.h"
#include "wayplot5/wayplot5.h"
#include "wayplot5/wayplot5_info.h"

int main(int argc, char** argv) {
  return scr::run_program(argc, argv, wayplot5::kProgramInfo, [](scr::Services& services) {
    wayplot5::Wayplot5 program(services);
    program.run();
  });
}
