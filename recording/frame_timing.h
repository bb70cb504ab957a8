// When a recording of the screen takes its frames and how long each one lasts. A viewer sees the
// screen at 60 Hz frame boundaries of program time; a GIF counts delays in hundredths of a second,
// and browsers show delays under 2 hundredths as 10, so frames are at least 20 ms apart.
#pragma once

#include <cstdint>

namespace scr::frame_timing {

constexpr int64_t kMinGapUs = 20'000;
constexpr int64_t kMinDelayCs = 2;
constexpr int64_t kMaxDelayCs = 65'535;  // a GIF delay is a 16-bit field

// Boundary `index` (from 0) of the 60 Hz frames: the first microsecond at or after index / 60 s.
// Computed in whole thirds of 50 ms so that no time the clock can hold overflows.
constexpr int64_t boundary_us(int64_t index) {
  return index / 3 * 50'000 + (index % 3 * 50'000 + 2) / 3;
}
// The first boundary at or after `time_us` (0 or more), and the first after it.
int64_t first_index_at_or_after(int64_t time_us);
int64_t first_index_after(int64_t time_us);

// Program time since the recording's first frame (origin_us <= time_us) in whole hundredths,
// rounded to the nearest. A frame's delay is the difference of these at its start and at the next
// frame's, so the sum of the delays up to any frame is within 5 ms of its program time, however
// long the run.
constexpr int64_t hundredths_since(int64_t origin_us, int64_t time_us) {
  const int64_t elapsed = time_us - origin_us;
  return elapsed / 10'000 + (elapsed % 10'000 >= 5'000 ? 1 : 0);
}

// The delay of a frame shown from `from_us` to `to_us` (at least kMinGapUs apart when both are
// frames). The last frame of a recording may end sooner; it still lasts the shortest delay
// browsers show as written.
int64_t delay_cs(int64_t origin_us, int64_t from_us, int64_t to_us);

}  // namespace scr::frame_timing
