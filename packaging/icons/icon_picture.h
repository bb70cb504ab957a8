// Icons cut from a program's picture: a square of the page as the default window shows it (each
// screen pixel 2 x 3 device pixels), scaled down by averaging.
#pragma once

#include <cstdint>
#include <vector>

#include "services/display.h"

namespace icons {

// A square of device pixels of the 1440 x 1044 picture.
struct Crop {
  int x = 0, y = 0;  // top left
  int side = 0;      // a multiple or a divisor of every icon size asked for
};

// Grey levels, `size` x `size`, rows top to bottom: the share of lit device pixels under each
// icon pixel, brought to the sRGB curve so that thin lines keep their weight when small.
std::vector<uint8_t> icon_grey(const scr::Display::PageBits& page, Crop crop, int size);

}  // namespace icons
