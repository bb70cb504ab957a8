// One float through the fast phase of the float sine or cosine, set beside the double-double
// series: what the unit tests and the sweep over every float (float_sweep.cpp) look at.
#pragma once

#include <cmath>
#include <cstring>

#include "services/double_double.h"
#include "services/portable_math.h"
#include "services/portable_math_float.h"
#include "services/portable_math_series.h"

namespace math_identity {

struct FastPhaseCheck {
  double estimate;   // the fast phase's value
  double deviation;  // its distance from the series' value (itself some 2^-100 from the exact)
  double proven;     // the error proven for it
  bool fell_back;    // the fast phase left the result to the series
  bool agrees;       // the fast phase's float, if any, and the function's are the series' float
  float series;      // the series' float
};

// For finite x with |x| >= 2^-27.
inline FastPhaseCheck check_fast_phase(float x, bool cosine) {
  namespace pm = scr::pmath;
  const pm::fast::Estimate e = cosine ? pm::fast::cosine(x) : pm::fast::sine(x);
  const scr::dd::DD exact = cosine ? pm::series::cosine(x) : pm::series::sine(x);
  const float series = pm::series::round_to_float(exact);
  const auto fast = pm::fast::rounded(e);
  const float ours = cosine ? pm::cos(x) : pm::sin(x);
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return {e.value,
          std::fabs((e.value - exact.hi) - exact.lo),
          pm::fast::kProvenRelativeError * std::fabs(exact.hi) + pm::fast::kProvenAbsoluteError,
          !fast,
          (!fast || same(*fast, series)) && same(ours, series),
          series};
}

}  // namespace math_identity
