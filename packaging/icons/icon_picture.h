// Icons made from a program's picture: a square of the page as the default window shows it (each
// screen pixel 2 x 3 device pixels), scaled down by averaging, on a dark rounded square.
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

// An icon as the desktop, the page and the window take it: grey levels (0 dark, 255 lit in the
// phosphor's colour) and opacity, both `size` x `size`.
struct FramedIcon {
  std::vector<uint8_t> grey;
  std::vector<uint8_t> alpha;
};

// The cropped picture on a dark square with rounded corners, outside which the icon is clear,
// and a dim rim that keeps the square's edge seen on a dark desktop too.
FramedIcon framed_icon(const scr::Display::PageBits& page, Crop crop, int size);

}  // namespace icons
