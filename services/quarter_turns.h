// Reduction of an angle to whole quarter turns and a remainder within about pi/4, the first
// step of sine, cosine and tangent.
#pragma once

#include <array>
#include <cstdint>

#include "services/double_double.h"

namespace scr::pmath {

// The first 1280 binary digits of 2/pi, most significant first: enough for the product with
// the largest double (2^1024 needs the digits up to about 1024 + 137). The float reduction
// (portable_math_turns.cpp) reads them too.
inline constexpr std::array<uint32_t, 40> kTwoOverPiBits = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

struct QuarterTurns {
  int quadrant;  // 0 .. 3: the whole quarter turns modulo a full turn
  dd::DD rest;   // the angle minus quadrant * pi/2 (minus whole turns), |rest| <= pi/4 + tiny
};

// For finite x. The remainder keeps about 100 correct bits even where x lies very close to a
// multiple of pi/2, for every finite double.
QuarterTurns reduce_quarter_turns(double x);

}  // namespace scr::pmath
