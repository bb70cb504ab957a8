// A small program for the runner's tests: it reads keys and shows each one on the screen and on
// standard output, so a script's effect can be checked from outside.
//   F1 (trap)  prints "F1 TRAP"          Alt+Q  ends the program
//   x          an illegal call (locate 0,0)
//   i          asks for a value and prints it
//   f          shows page 1 (page 1 carries a filled box drawn at start)
// Every key also lights pixel (n, 300) for the n-th key, n from 0.
#include <cstdio>
#include <string>

#include "runner/runner.h"

namespace {

void probe(scr::Services& s) {
  s.set_screen(3, std::nullopt, 1, 0);
  s.draw_line(scr::pt(100, 100), scr::pt(109, 104), scr::kForeground, scr::kFilledBox);
  s.set_screen(std::nullopt, std::nullopt, 0, 0);
  s.enable_key_trap(1);
  s.set_key_handler(1, [&s] {
    std::printf("trap F1\n");
    std::fflush(stdout);
    s.locate(25, 1);
    s.print_text("F1 TRAP", scr::LineEnd::Stay);
  });
  s.locate(1, 1);
  s.print_text("PROBE READY", scr::LineEnd::NewLine);

  int count = 0;
  for (;;) {
    s.poll();
    const std::string key = s.read_key();
    if (key.empty()) {
      s.pause(2);
      continue;
    }
    const bool extended = key.size() == 2;
    const int code = static_cast<unsigned char>(extended ? key[1] : key[0]);
    std::printf(extended ? "key 0 %d\n" : "key %d\n", code);
    std::fflush(stdout);
    s.locate(2, 1);
    s.print_text("LAST KEY", scr::LineEnd::Stay);
    s.print_number(static_cast<int16_t>(code), scr::LineEnd::Stay);
    s.set_pixel(scr::pt(static_cast<int16_t>(count % scr::kWidth), 300));
    ++count;

    if (extended && code == scr::scan::kAltQ) s.end_program();
    if (!extended && key[0] == 'x') s.locate(0, 0);
    if (!extended && key[0] == 'f') s.set_screen(std::nullopt, std::nullopt, 0, 1);
    if (!extended && key[0] == 'i') {
      s.locate(3, 1);
      const float value = s.input_value("VALUE");
      std::printf("value %g\n", static_cast<double>(value));
      std::fflush(stdout);
      s.print_number(value, scr::LineEnd::NewLine);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const scr::ProgramInfo info{"PROBE", "runner_probe", "a test program for the runner", false, {}};
  return scr::run_program(argc, argv, info, probe);
}
