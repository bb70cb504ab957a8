#include "glidevue/glidevue.h"
#include "glidevue/glidevue_info.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  return scr::run_program(argc, argv, glidevue::kProgramInfo, [](scr::Services& services) {
    glidevue::Glidevue program(services);
    program.run();
  });
}
