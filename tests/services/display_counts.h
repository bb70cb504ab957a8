// Pixel counts for display tests.
#pragma once

#include "services/display.h"

namespace scr::testing_support {

inline int lit_count(const Display& d, int page = 0) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += d.pixel(page, x, y);
  return n;
}

}  // namespace scr::testing_support
