#include "runner.h"
#include "wayplot5.h"

int main(int argc, char** argv) {
  const scr::ProgramInfo info{"WAYPLOT5", "wayplot5",
                              "dead-reckoning plot: a cross moves along its course; F1 speed, "
                              "F2 course",
                              false};
  return scr::run_program(argc, argv, info, [](scr::Services& services) {
    wayplot5::Wayplot5 program(services);
    program.run();
  });
}
