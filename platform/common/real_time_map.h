// Program time on the real clock. Program time runs at `factor` program seconds per real second
// from an origin (a real time and the program time reached then); a change of factor, a pause or
// a fast-forward moves the origin, so program time itself never jumps or runs backwards. A
// program that falls behind is not made to catch up: once it is more than kMaxLagUs late, the
// origin moves forward by the lag, so later waits keep their full length.
#pragma once

#include <cstdint>

namespace scr {

class RealTimeMap {
 public:
  static constexpr int64_t kMaxLagUs = 25'000;

  // Real times are microseconds of a monotonic clock, never negative. The factor is clamped to
  // kMinSpeed..kMaxSpeed.
  explicit RealTimeMap(int64_t real_start_us, double factor = 1.0);

  // When program time `program_us` is due; Platform::kForever while paused, and for
  // Platform::kForever.
  int64_t real_time_of(int64_t program_us) const;
  // Never below the origin's program time; while paused, the program time of the pause.
  int64_t program_time_at(int64_t real_us) const;
  // Program time `program_us` was reached at `real_now_us`.
  void reached(int64_t program_us, int64_t real_now_us);
  // Program time `program_us` was reached at `real_now_us` out of pace (fast-forward): program
  // time goes on from there.
  void restart(int64_t program_us, int64_t real_now_us);

  // From `real_now_us` on, program time runs at `factor` (clamped).
  void set_factor(double factor, int64_t real_now_us);
  double factor() const { return factor_; }

  // Program time stands still from the pause to the resume.
  void pause(int64_t real_now_us);
  void resume(int64_t real_now_us);
  bool paused() const { return paused_; }

 private:
  int64_t origin_real_us_;
  int64_t origin_program_us_ = 0;
  double factor_;
  bool paused_ = false;
};

// While the run hurries the events are looked at at least once in this much program time, besides
// a few times a frame of real time, so that on a machine too fast for its clock to tell, letting
// go of the key still ends a fast-forward. Long enough for the program to run in long stretches
// between two looks.
constexpr int64_t kFastForwardLookUs = 10'000'000;

// The longest single wait, so that a stop request from a signal is seen promptly.
constexpr int kMaxWaitMs = 50;

// Timeout for one wait from `now_us` to `wake_us`, in whole milliseconds rounded up: a wait that
// ended early would leave a sub-millisecond remainder to spin on.
int wait_timeout_ms(int64_t now_us, int64_t wake_us);

}  // namespace scr
