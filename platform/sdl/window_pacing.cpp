/*
 * Maps program time to the real clock through one origin, which reached() moves forward when the
 * lag passes its limit, and turns a wake time into a bounded wait.
 */
#include "window_pacing.h"

#include <algorithm>

#include "platform.h"

namespace scr {

int64_t RealTimeMap::real_time_of(int64_t program_us) const {
  // Compared by subtraction, since origin_us_ + program_us could overflow near kForever.
  if (program_us >= Platform::kForever - origin_us_) return Platform::kForever;
  return origin_us_ + program_us;
}

int64_t RealTimeMap::program_time_at(int64_t real_us) const {
  return std::max<int64_t>(0, real_us - origin_us_);
}

void RealTimeMap::reached(int64_t program_us, int64_t real_now_us) {
  if (program_us >= Platform::kForever - origin_us_ - kMaxLagUs) return;
  if (real_now_us > origin_us_ + program_us + kMaxLagUs) origin_us_ = real_now_us - program_us;
}

int wait_timeout_ms(int64_t now_us, int64_t wake_us) {
  if (wake_us <= now_us) return 0;
  // Unsigned, as the difference of two far-apart times may not fit a signed value.
  const uint64_t remaining = static_cast<uint64_t>(wake_us) - static_cast<uint64_t>(now_us);
  if (remaining >= uint64_t{kMaxWaitMs} * 1000) return kMaxWaitMs;
  // 1 us gives 1 ms, 1001 us gives 2.
  return static_cast<int>((remaining + 999) / 1000);
}

}  // namespace scr
