/*
 * Turns the settings' time limit and phosphor into the numbers backends use, and reads the
 * monotonic clock.
 */
#include "platform/common/platform_settings.h"

#include <chrono>
#include <cmath>

#include "services/platform.h"

namespace scr {

int64_t time_limit_us(double seconds) {
  const double us = seconds * 1e6;
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(us > 0)) return 0;
  // The bound lies below the int64_t maximum, about 9.22e18, so llround stays in range.
  if (!(us < 9e18)) return Platform::kForever - 1;
  return std::llround(us);
}

int64_t max_time_us(const PlatformSettings& settings) {
  return settings.max_time_s ? time_limit_us(*settings.max_time_s) : Platform::kForever;
}

int64_t real_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t phosphor_colour(Phosphor phosphor) {
  switch (phosphor) {
    case Phosphor::Amber:
      return 0xFFFFB000u;  // P3 amber
    case Phosphor::Green:
      return 0xFF33FF33u;  // P1 green
    case Phosphor::White:
      break;
  }
  return 0xFFE8ECF0u;  // P4 white, a touch blue
}

}  // namespace scr
