#include "packaging/icons/icon_picture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace icons {

namespace {

constexpr int kShownWidth = scr::kWidth * 2;
constexpr int kShownHeight = scr::kHeight * 3;

// The leftmost column is a byte's high bit: x = 20 is column 10, so byte 1 of the row, shifted by
// 5. Coordinates are not checked here; icon_grey does that for the whole crop first.
bool shown_lit(const scr::Display::PageBits& page, int x, int y) {
  const int column = x / 2, row = y / 3;
  return (page[static_cast<std::size_t>(row * scr::Display::kBytesPerRow + column / 8)] >>
          (7 - column % 8)) &
         1;
}

// Linear light to the sRGB curve.
uint8_t to_srgb(double linear) {
  const double encoded =
      linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(255 * encoded));
}

// The square's corner radius and its rim's width, as shares of the side; the rim's level.
constexpr double kCornerShare = 0.18;
constexpr double kRimShare = 1.0 / 32;
constexpr double kRimLevel = 0.25;

// How much of the pixel centred at (x, y) lies within the rounded square from 0 to side, inset
// by `inset` (16 samples a pixel, enough for an edge's steps not to show).
double rounded_square_share(double x, double y, double side, double inset) {
  const double low = inset, high = side - inset;
  const double radius = std::max(kCornerShare * side - inset, 0.0);
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x - 0.5 + (sx + 0.5) / 4, py = y - 0.5 + (sy + 0.5) / 4;
      if (px < low || px > high || py < low || py > high) continue;
      const double cx = std::clamp(px, low + radius, high - radius);
      const double cy = std::clamp(py, low + radius, high - radius);
      inside += (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
    }
  }
  return inside / 16.0;
}

}  // namespace

std::vector<uint8_t> icon_grey(const scr::Display::PageBits& page, Crop crop, int size) {
  // Testing for positive values first also keeps the remainders from dividing by zero.
  const bool shrinks = size > 0 && crop.side > 0 && crop.side % size == 0;
  const bool grows = size > 0 && crop.side > 0 && size % crop.side == 0;
  if (!(shrinks || grows) || crop.x < 0 || crop.y < 0 || crop.x + crop.side > kShownWidth ||
      crop.y + crop.side > kShownHeight) {
    throw std::invalid_argument("the crop does not fit the picture or the icon size");
  }
  // Shrinking averages a box of device pixels; growing repeats each device pixel, crisp.
  const int box = shrinks ? crop.side / size : 1;
  const int repeat = shrinks ? 1 : size / crop.side;
  std::vector<uint8_t> grey(static_cast<std::size_t>(size) * size);
  for (int iy = 0; iy < size; ++iy) {
    for (int ix = 0; ix < size; ++ix) {
      // A crop of 512 at size 64 has box 8, so ix = 3 starts 24 pixels in; a crop of 128 at size
      // 256 has repeat 2, so ix = 6 and 7 both read pixel 3.
      const int x0 = crop.x + ix / repeat * box, y0 = crop.y + iy / repeat * box;
      int lit = 0;
      for (int dy = 0; dy < box; ++dy) {
        for (int dx = 0; dx < box; ++dx) lit += shown_lit(page, x0 + dx, y0 + dy);
      }
      grey[static_cast<std::size_t>(iy) * size + ix] =
          to_srgb(static_cast<double>(lit) / (box * box));
    }
  }
  return grey;
}

FramedIcon framed_icon(const scr::Display::PageBits& page, Crop crop, int size) {
  FramedIcon icon{icon_grey(page, crop, size),
                  std::vector<uint8_t>(static_cast<std::size_t>(size) * size)};
  const double rim = std::max(1.0, kRimShare * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * size + x;
      const double outer = rounded_square_share(x + 0.5, y + 0.5, size, 0);
      const double inner = rounded_square_share(x + 0.5, y + 0.5, size, rim);
      // Lit where the picture is lit or the rim runs, never beyond the square.
      const double rim_light = kRimLevel * (outer - inner);
      const double light = std::max(icon.grey[i] / 255.0 * inner, rim_light);
      icon.grey[i] =
          static_cast<uint8_t>(std::lround(255 * std::min(light / std::max(outer, 1e-9), 1.0)));
      icon.alpha[i] = static_cast<uint8_t>(std::lround(255 * outer));
    }
  }
  return icon;
}

}  // namespace icons
