// Reads a snapshot back with libpng, as any image viewer would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scr::testing_support {

struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> gray;  // 8 bits a pixel, rows top to bottom
  bool lit(int x, int y) const { return gray[static_cast<std::size_t>(y) * width + x] == 255; }
  bool dark(int x, int y) const { return gray[static_cast<std::size_t>(y) * width + x] == 0; }
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB a pixel, rows top to bottom
  uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Opacity and colour, 0xAARRGGBB a pixel (not premultiplied), rows top to bottom.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Fail the calling test (and return an empty image) when the file is no readable PNG.
GrayImage read_png(const std::string& path);
RgbImage read_png_rgb(const std::string& path);
ArgbImage read_png_argb(const std::string& path);

}  // namespace scr::testing_support
