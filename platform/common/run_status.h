// How a run's time goes when not as usual, in the words every front end shows: "paused",
// "speed x4", "paused, speed x1/8", "fast-forward"; empty when as usual.
#pragma once

#include <cstdint>
#include <string>

namespace scr {

// "2", "1/8", "0.7": a speed factor as the status shows it.
std::string speed_text(double factor);

std::string run_status(bool paused, double factor, bool fast_forward);

// "1:23.4": a program time as minutes, seconds and tenths, for the moment shown while rewinding.
std::string moment_text(int64_t us);

}  // namespace scr
