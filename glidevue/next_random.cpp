#include "glidevue/next_random.h"

namespace glidevue {

float NextRandom::next() {
  // 64-bit product: the state and the multiplier's low 24 bits fit without wrapping.
  const uint64_t product = static_cast<uint64_t>(state_) * (kMultiplier & kModulusMask);
  state_ = static_cast<uint32_t>((product + kIncrement) & kModulusMask);
  return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace glidevue
