// Conversions from single precision to the program's 16-bit integers. The position is never
// limited, so every conversion saturates instead of overflowing; NaN becomes 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace flyboard {

// Saturates a whole-number value (already floored or rounded) into the 16-bit range.
inline int16_t saturate_to_int16(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<float>(std::numeric_limits<int16_t>::max())) {
    return std::numeric_limits<int16_t>::max();
  }
  if (whole <= static_cast<float>(std::numeric_limits<int16_t>::min())) {
    return std::numeric_limits<int16_t>::min();
  }
  return static_cast<int16_t>(whole);
}

// Rounded to the nearest integer, ties to even, as a 16-bit integer.
inline int16_t round_to_int16(float value) {
  return saturate_to_int16(std::nearbyint(value));
}

// Floored, as a 16-bit integer.
inline int16_t floor_to_int16(float value) {
  return saturate_to_int16(std::floor(value));
}

}  // namespace flyboard
