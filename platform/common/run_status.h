// How a run's time goes when not as usual, in the words every front end shows: "paused",
// "speed x4", "paused, speed x1/8", "▶▶ 32 ×", "◀◀ 1:23.4"; empty when as usual.
#pragma once

#include <cstdint>
#include <string>

namespace scr {

// "2", "1/8", "0.7": a speed factor as the status shows it.
std::string speed_text(double factor);

// `fast_forward_rate`: program time per real time while fast-forwarding, 0 when not.
std::string run_status(bool paused, double factor, double fast_forward_rate);

// "◀◀ 1:23.4": rewinding, at the moment shown.
std::string rewinding_status(int64_t at_us);

// "1:23.4": a program time as minutes, seconds and tenths, for the moment shown while rewinding.
std::string moment_text(int64_t us);

// "0:42", "100:00:00": a program time in whole seconds, with hours once there are any.
std::string clock_text(int64_t us);

// "catching up 0:42 / 100:00:00": how far a run brought to a moment at full speed has got.
std::string catching_up_status(int64_t at_us, int64_t to_us);

}  // namespace scr
