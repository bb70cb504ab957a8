// When the loop looks at the input while it hurries without sleeping (fast-forward, catching up,
// a rewind's replays): every so often in real time, as promptly as a live loop that sleeps
// between frames, and at least once in kFastForwardLookUs of program time, so that on a machine
// too fast for its clock to tell a key let go is still seen.
#pragma once

#include <cstdint>

namespace scr {

class LookSchedule {
 public:
  // In real time, this often.
  static constexpr int64_t kRealUs = 2'000;

  bool due(int64_t real_now_us, int64_t program_us) const {
    return real_now_us >= next_real_us_ || program_us >= next_program_us_;
  }
  // Looked at `real_now_us`, the run at `program_us`.
  void looked(int64_t real_now_us, int64_t program_us);
  // Whatever ended a sleep is looked at before the run goes on.
  void look_soon() { next_real_us_ = 0; }
  // A replay from the program's start: its first look a look's program time into it.
  void restart_program_time();
  // How far the program may go before the next look.
  int64_t next_program_us() const { return next_program_us_; }
  int64_t next_real_us() const { return next_real_us_; }

 private:
  int64_t next_real_us_ = 0;
  int64_t next_program_us_ = 0;
};

}  // namespace scr
