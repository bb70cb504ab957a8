#include "recording/frame_timing.h"

#include <algorithm>

namespace scr::frame_timing {

int64_t first_index_at_or_after(int64_t time_us) {
  if (time_us <= 0) return 0;
  // Every 50 ms holds three boundaries, the first of them at the whole 50 ms.
  int64_t index = time_us / 50'000 * 3;
  while (boundary_us(index) < time_us) ++index;
  return index;
}

int64_t first_index_after(int64_t time_us) {
  if (time_us < 0) return 0;
  int64_t index = first_index_at_or_after(time_us);
  if (boundary_us(index) == time_us) ++index;
  return index;
}

int64_t delay_cs(int64_t origin_us, int64_t from_us, int64_t to_us) {
  const int64_t delay = hundredths_since(origin_us, to_us) - hundredths_since(origin_us, from_us);
  return std::max(delay, kMinDelayCs);
}

}  // namespace scr::frame_timing
