// The longest run a program is given: what --max-time takes, and the longest a recorded run's
// closing wait says.
#pragma once

namespace scr {

inline constexpr double kMaxTimeLimitS = 1e9;

}  // namespace scr
