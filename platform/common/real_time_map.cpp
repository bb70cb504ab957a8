/*
 * Maps program time to real time and back along a straight line through one origin pair, with
 * `factor_` as its slope. Both conversions stop at the origin, so a time before it yields the
 * origin itself. Whatever changes the pace first moves the origin to the present under the old
 * pace, then takes the new one. `wait_timeout_ms` stands apart and turns a due time into one
 * bounded wait.
 */
#include "platform/common/real_time_map.h"

#include <algorithm>
#include <cmath>

#include "platform/common/platform_settings.h"
#include "services/platform.h"

namespace scr {
namespace {

double clamp_factor(double factor) {
  if (!std::isfinite(factor)) return 1.0;
  return std::clamp(factor, kMinSpeed, kMaxSpeed);
}

// `base` + `offset` microseconds, saturating at kForever (and at 0 below), without converting
// an out-of-range double.
int64_t offset_time(int64_t base, double offset) {
  const double sum = static_cast<double>(base) + offset;
  // Written as a negated comparison so that a NaN also ends at kForever; what passes lies below
  // the int64_t limit of about 9.22e18, so the cast is defined.
  if (!(sum < 9.0e18)) return Platform::kForever;
  if (sum <= 0) return 0;
  return static_cast<int64_t>(sum);
}

}  // namespace

RealTimeMap::RealTimeMap(int64_t real_start_us, double factor)
    : origin_real_us_(real_start_us), factor_(clamp_factor(factor)) {}

int64_t RealTimeMap::real_time_of(int64_t program_us) const {
  if (paused_ || program_us == Platform::kForever) return Platform::kForever;
  if (program_us <= origin_program_us_) return origin_real_us_;
  // Rounded up, so that at the real time returned the program time has been reached.
  const double real_offset =
      std::ceil(static_cast<double>(program_us - origin_program_us_) / factor_);
  // At factor 3 from origins of 0, program time 100 is due at 33.3, rounded up to 34, where
  // program_time_at gives 102; at 33 it would give 99, not yet reached.
  return offset_time(origin_real_us_, real_offset);
}

int64_t RealTimeMap::program_time_at(int64_t real_us) const {
  if (paused_ || real_us <= origin_real_us_) return origin_program_us_;
  const double program_offset =
      std::floor(static_cast<double>(real_us - origin_real_us_) * factor_);
  return offset_time(origin_program_us_, program_offset);
}

void RealTimeMap::reached(int64_t program_us, int64_t real_now_us) {
  if (paused_) return;
  const int64_t due = real_time_of(program_us);
  // A due time this near kForever cannot be late, and leaving here keeps the sum in the next line
  // from passing kForever.
  if (due >= Platform::kForever - kMaxLagUs) return;
  if (real_now_us > due + kMaxLagUs) restart(program_us, real_now_us);
}

void RealTimeMap::restart(int64_t program_us, int64_t real_now_us) {
  origin_real_us_ = real_now_us;
  origin_program_us_ = program_us;
}

void RealTimeMap::set_factor(double factor, int64_t real_now_us) {
  // The time run so far has to be counted with the old factor, so the origin moves before
  // `factor_` changes. While paused the origin already holds the program time.
  if (!paused_) restart(program_time_at(real_now_us), real_now_us);
  factor_ = clamp_factor(factor);
}

void RealTimeMap::pause(int64_t real_now_us) {
  if (paused_) return;
  // Must come before the flag is set: once paused, program_time_at returns the old origin and the
  // time run since then would be lost.
  restart(program_time_at(real_now_us), real_now_us);
  paused_ = true;
}

void RealTimeMap::resume(int64_t real_now_us) {
  if (!paused_) return;
  paused_ = false;
  // Only the real origin moves, so the length of the pause never counts as program time.
  origin_real_us_ = real_now_us;
}

int wait_timeout_ms(int64_t now_us, int64_t wake_us) {
  if (wake_us <= now_us) return 0;
  // Unsigned, as the difference of two far-apart times may not fit a signed value.
  const uint64_t remaining = static_cast<uint64_t>(wake_us) - static_cast<uint64_t>(now_us);
  if (remaining >= uint64_t{kMaxWaitMs} * 1000) return kMaxWaitMs;
  // 1 and 1000 microseconds both give 1 ms, 1001 gives 2.
  return static_cast<int>((remaining + 999) / 1000);
}

}  // namespace scr
