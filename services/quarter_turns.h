// Reduction of an angle to whole quarter turns and a remainder within about pi/4, the first
// step of sine, cosine and tangent.
#pragma once

#include "services/double_double.h"

namespace scr::pmath {

struct QuarterTurns {
  int quadrant;  // 0 .. 3: the whole quarter turns modulo a full turn
  dd::DD rest;   // the angle minus quadrant * pi/2 (minus whole turns), |rest| <= pi/4 + tiny
};

// For finite x. The remainder keeps about 100 correct bits even where x lies very close to a
// multiple of pi/2, for every finite double.
QuarterTurns reduce_quarter_turns(double x);

}  // namespace scr::pmath
