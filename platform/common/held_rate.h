// How fast fast-forward and rewinding go while their key is held: from a start rate (program
// time per real time), doubling every half second held for as long as the run keeps up (beyond,
// the machine sets the pace); where a key's release is not seen (a terminal), each further press
// doubles instead. Real time the process stood still (stopped, suspended) is not time held.
#pragma once

#include <cstdint>

namespace scr {

class HeldRate {
 public:
  static constexpr int64_t kDoublingUs = 500'000;

  // Held from `real_now`; `doubling_while_held` where the key's release is seen.
  void start(double rate, int64_t real_now, bool doubling_while_held);
  // Real time has come to `real_now`; `keeping_up` whether the run is where the rate has taken
  // it (a rate the machine cannot follow doubles no further).
  void go_to(int64_t real_now, bool keeping_up);
  // A further press where releases are not seen.
  void double_rate() { rate_ *= 2; }
  // The process stood still for `for_us` of real time, up to now.
  void stood_still(int64_t for_us);

  double rate() const { return rate_; }
  // Program time covered since the start, up to the last go_to.
  double covered_us() const { return covered_us_; }

 private:
  double rate_ = 1;
  double covered_us_ = 0;
  int64_t last_real_us_ = 0;
  int64_t next_doubling_us_ = 0;
  bool doubling_ = false;
};

}  // namespace scr
