// The angle loops of an airport's hexagon and compass rose. They accumulate their step in
// single precision and compare inclusively with their limit, so the number of passes follows
// from the rounding of the constants and is part of the picture.
#pragma once

#include <array>
#include <cstdint>

namespace flyboard {

inline constexpr float kPi = 3.1415925f;  // the float nearest below pi, as the program keeps it

struct AngleLoop {
  float first, last, step;
};

// One ring of ticks from the ring inwards by (size * k_across, size * k_down) along the angle.
struct TickRing {
  AngleLoop angles;
  float k_across, k_down;
};

// Calls draw(A) for A = first, first + step, ... while A <= last; returns the passes made.
template <class Draw>
int for_each_angle(const AngleLoop& loop, Draw draw) {
  int passes = 0;
  for (float a = loop.first; a <= loop.last; a = a + loop.step) {
    draw(a);
    ++passes;
  }
  return passes;
}

// Angles 0 to 2 pi in sixths: the hexagon's vertices, the first one twice.
inline AngleLoop hexagon_angles() {
  return {0.0f, 2.0f * kPi, 2.0f * kPi / 6.0f};
}

// The four rings in drawing order: quarter ticks, the needle stroke, twelfths, fine ticks.
std::array<TickRing, 4> rose_tick_rings(int16_t size, int16_t rotation);

}  // namespace flyboard
