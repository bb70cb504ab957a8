#include "flyboard/compass_rose.h"

namespace flyboard {
namespace {

AngleLoop full_turn(float rot, float ticks) {
  return {rot, rot + 2.0f * kPi, 2.0f * kPi / ticks};
}

}  // namespace

std::array<TickRing, 4> rose_tick_rings(int16_t size, int16_t rotation) {
  const float rot = static_cast<float>(2 * rotation) * kPi / 360.0f;
  const float fine_ticks = size < 10 ? 12.0f : 36.0f;
  // The stroke's limits add the small offset to the rotation before the quarter turns; so the
  // loop makes its two passes, just before north and at north.
  const float quarter_turns = 3.0f * kPi / 2.0f;
  return {{
      {full_turn(rot, 4.0f), 0.75f, 0.5475f},
      {{quarter_turns + (rot - 0.01f), quarter_turns + (rot + 0.01f), 0.01f}, 2.0f, 1.46f},
      {full_turn(rot, 12.0f), 0.5f, 0.365f},
      {full_turn(rot, fine_ticks), 0.25f, 0.1825f},
  }};
}

}  // namespace flyboard
