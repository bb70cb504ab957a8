// The pen arithmetic shared by the turtle's full runs and its recorded stamps.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "services/portable_math.h"

namespace scr::turtle {

constexpr double kAspect = 165.0 / 256.0;
// The pen stays within a million pixels of the screen: far enough to be off it in any direction,
// near enough that no sum can overflow.
constexpr int64_t kPenLimit = int64_t{1} << 28;  // 1/256 pixel

// The whole pixel a pen position lies in (floor).
inline int32_t whole_pixel(int64_t pen) {
  return static_cast<int32_t>(pen >> 8);
}

// Nearest integer, ties to even, for the bounded offsets of a move (no library call per move).
// Adding 1.5 * 2^52 leaves no fraction bits, so the sum is rounded in the default mode, to
// nearest with ties to even; the constant is even, and |v| < 2^51 keeps every sum exact after.
// No branches: the fractions of rotated moves are data no branch predictor can follow.
inline int64_t round_half_even(double v) {
  constexpr double kRounder = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<int64_t>((v + kRounder) - kRounder);
}

// 256 cos a, 256 sin a / k and 256 sin a * k for every whole angle, worked out once: the pen
// moves in 1/256 pixel, and scaling by 256 is exact, so the products are those of the unscaled
// factors times 256.
struct Turn {
  double cos, sin_div_k, sin_mul_k;
};
inline const Turn& turn_for(int degrees) {
  static const std::array<Turn, 361> table = [] {
    std::array<Turn, 361> t{};
    for (int a = 0; a <= 360; ++a) {
      const double radians = a * std::numbers::pi / 180.0;
      t[static_cast<std::size_t>(a)] = {pmath::cos(radians) * 256,
                                        pmath::sin(radians) / kAspect * 256,
                                        pmath::sin(radians) * kAspect * 256};
    }
    return t;
  }();
  return table[static_cast<std::size_t>(degrees)];
}

// A move of (dx, dy) units in 1/256 pixel at a scale setting (0 acts as 4), turned if `turn`.
struct Step {
  int64_t x, y;
};
inline Step move_step(int dx_units, int dy_units, int scale_setting, const Turn* turn) {
  const int scale = scale_setting == 0 ? 4 : scale_setting;
  const int64_t x = int64_t{dx_units} * scale / 4, y = int64_t{dy_units} * scale / 4;
  if (!turn) return {x * 256, y * 256};
  const auto fx = static_cast<double>(x), fy = static_cast<double>(y);
  return {round_half_even(fx * turn->cos + fy * turn->sin_div_k),
          round_half_even(fy * turn->cos - fx * turn->sin_mul_k)};
}

}  // namespace scr::turtle
