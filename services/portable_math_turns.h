// The first step of the fast float sine and cosine: a float angle as a whole number of 64ths of
// a turn (steps of pi/32) and a remainder in double precision, with a known error. Double
// arithmetic only where it is exact or its error is bounded; integers where it would not be.
#pragma once

namespace scr::pmath {

struct SixtyFourths {
  int index;    // the nearest whole number of pi/32 steps, modulo 64: 0 .. 63
  double rest;  // the angle minus index * pi/32 and whole turns: |rest| < 0.0491
};

// The remainder as computed is within kRestRelativeError * |rest| + kRestAbsoluteError of the
// exact one, for every finite float a >= 0. The proofs are beside the two reductions.
inline constexpr double kRestRelativeError = 4.001 * 0x1p-53;
inline constexpr double kRestAbsoluteError = 0x1p-101;

namespace detail {

// Below this the reduction is done in double; from it on in integers (portable_math_turns.cpp).
inline constexpr float kLargeAngle = 0x1p16f;

// Cody and Waite's reduction for a < 2^16: pi/32 in three parts, the first two of 33 bits.
// The step count n is below 2^16 * 32/pi < 2^20, so n times either of those is exact; a lies
// within 0.0491 + 2^-17 of n times the first (a is at least pi/64 when n > 0, so a multiple of
// 2^-28; n times the first, of 2^-36), so their difference is a multiple of 2^-36 below 2^-4,
// exact too. Only the last two subtractions and n times the third part round: twice at most
// 2^-53 of the result, and 2^-104 besides. n is the nearest integer to a * 32/pi rounded,
// which may be off by one only where the remainder is within 2^-32 steps of a half step.
inline constexpr double kThirtyTwoOverPi = 0x1.45f306dc9c883p+3;
inline constexpr double kPiOver32Part1 = 0x1.921fb544p-4;
inline constexpr double kPiOver32Part2 = 0x1.0b4611a6p-38;
inline constexpr double kPiOver32Part3 = 0x1.3198a2e037073p-73;
// Adding 1.5 * 2^52 leaves no fraction bits: the sum is rounded to the nearest integer.
inline constexpr double kRounder = 0x1.8p52;

inline SixtyFourths reduce_moderate(double a) {
  const double n = (a * kThirtyTwoOverPi + kRounder) - kRounder;
  const double rest = ((a - n * kPiOver32Part1) - n * kPiOver32Part2) - n * kPiOver32Part3;
  return {static_cast<int>(n) & 63, rest};
}

SixtyFourths reduce_large(float a);

}  // namespace detail

// For finite a >= 0.
inline SixtyFourths reduce_sixty_fourths(float a) {
  return a < detail::kLargeAngle ? detail::reduce_moderate(a) : detail::reduce_large(a);
}

}  // namespace scr::pmath
