// Program time on the real clock: program time t is due at the run's real start + t. A program
// that falls behind is not made to catch up: once it is more than kMaxLagUs late, the start moves
// forward by the lag, so later waits keep their full length.
#pragma once

#include <cstdint>

namespace scr {

class RealTimeMap {
 public:
  static constexpr int64_t kMaxLagUs = 25'000;

  // Real times are microseconds of a monotonic clock, never negative.
  explicit RealTimeMap(int64_t real_start_us) : origin_us_(real_start_us) {}

  // Platform::kForever stays kForever.
  int64_t real_time_of(int64_t program_us) const;
  // Never below 0.
  int64_t program_time_at(int64_t real_us) const;
  // Program time `program_us` was reached at `real_now_us`.
  void reached(int64_t program_us, int64_t real_now_us);

 private:
  int64_t origin_us_;
};

// The longest single wait, so that a stop request from a signal is seen promptly.
constexpr int kMaxWaitMs = 50;

// Timeout for one wait from `now_us` to `wake_us`, in whole milliseconds rounded up: a wait that
// ended early would leave a sub-millisecond remainder to spin on.
int wait_timeout_ms(int64_t now_us, int64_t wake_us);

}  // namespace scr
