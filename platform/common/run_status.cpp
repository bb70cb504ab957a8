/*
 * Formats a run's speed, pause state and times as short texts. The status functions build on
 * speed_text, moment_text and clock_text, which cut fractions off times and treat negative ones as
 * 0.
 */
#include "platform/common/run_status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace scr {
namespace {

// The upper bound also keeps the casts in speed_text within a 32-bit long.
bool whole(double x) {
  return std::isfinite(x) && x >= 1 && x < 1e9 && std::floor(x) == x;
}

}  // namespace

std::string speed_text(double factor) {
  if (whole(factor)) return std::to_string(static_cast<long>(factor));
  // 0.125 has the whole reciprocal 8 and gives "1/8"; 0.7 has none and falls through to "0.7".
  if (factor > 0 && whole(1 / factor)) return "1/" + std::to_string(static_cast<long>(1 / factor));
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.4g", factor);
  return text.data();
}

std::string run_status(bool paused, double factor, double fast_forward_rate) {
  std::string status = paused ? "paused" : "";
  const auto add = [&status](const std::string& note) {
    status.append(status.empty() ? "" : ", ").append(note);
  };
  // Fast-forwarding hides the speed factor, but a pause hides fast-forwarding: paused at factor
  // 0.125 and rate 32 gives "paused, speed x1/8".
  if (fast_forward_rate > 0 && !paused) {
    add("\u25B6\u25B6 " + speed_text(fast_forward_rate) + " \u00D7");
  } else if (factor != 1) {
    add("speed x" + speed_text(factor));
  }
  return status;
}

std::string moment_text(int64_t us) {
  // 83,456,789 becomes 834 tenths, shown as "1:23.4".
  const int64_t tenths = std::max<int64_t>(us, 0) / 100'000;
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text.data();
}

std::string rewinding_status(int64_t at_us) {
  return "\u25C0\u25C0 " + moment_text(at_us);
}

std::string clock_text(int64_t us) {
  const long long seconds = std::max<int64_t>(us, 0) / 1'000'000;
  std::array<char, 40> text{};
  // Minutes are padded only once hours precede them: 62 seconds give "1:02", 3,661 give "1:01:01".
  if (seconds < 3600) {
    std::snprintf(text.data(), text.size(), "%lld:%02lld", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return text.data();
}

std::string catching_up_status(int64_t at_us, int64_t to_us) {
  return "catching up " + clock_text(at_us) + " / " + clock_text(to_us);
}

}  // namespace scr
