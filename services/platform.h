// What the screen services need from the machine they run on: program time passing (during
// which keys arrive and the visible page is shown) and a tone. Each backend in platform/
// implements it (headless, the SDL window, ...); no program knows which one it runs on.
#pragma once

#include <cstdint>
#include <limits>

namespace scr {

class Services;

class Platform {
 public:
  static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

  virtual ~Platform() = default;

  // Program time passes from services.now_us() to `until_us` (virtual microseconds). Keys
  // arrive through services.keyboard().press(). With wake_on_key, return as soon as a key
  // has been put into the buffer. Returns the program time reached. May throw ProgramExit
  // to end the run (window closed, script "quit", the end of the run time).
  virtual int64_t advance(Services& services, int64_t until_us, bool wake_on_key) = 0;

  // Starts a square-wave tone; a tone still sounding is finished first. Never blocks.
  virtual void start_tone(double frequency_hz, double seconds) = 0;

  // The program ends itself at `at_us` (end_program). A platform playing a script throws
  // ScriptFailure when the script still asks for something the program will now never see.
  virtual void program_ended(int64_t /*at_us*/) {}
};

// Set from a signal handler (SIGINT, SIGTERM, SIGHUP): the platforms end the run with status 0 at
// the next point where program time passes. Defined in stop_flag.cpp.
void request_stop();
bool stop_requested();

}  // namespace scr
