// The program's pseudo-random sequence: a 24-bit linear congruential generator that starts from
// the same state on every run, so every run shows the same airspeeds.
#pragma once

#include <cstdint>

namespace glidevue {

class NextRandom {
 public:
  static constexpr uint32_t kStartState = 0x050000;
  static constexpr uint32_t kMultiplier = 0x43FD43FD;  // only the low 24 bits take effect
  static constexpr uint32_t kIncrement = 0xC39EC3;
  static constexpr uint32_t kModulusMask = 0xFFFFFF;

  // The next value in [0, 1); exact in single precision, since the state has 24 bits.
  float next();
  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace glidevue
