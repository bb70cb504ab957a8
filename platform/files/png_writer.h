// Pictures as PNG files: a page's snapshot (lit pixels white, dark black) and any other picture
// laid out row by row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "services/display.h"

namespace scr {

// A picture's rows, top to bottom, each `row_bytes` long.
struct PngPicture {
  enum class Format {
    Gray1,     // 1 bit a pixel, the leftmost in the top bit: 0 black, 1 white
    Palette1,  // 1 bit a pixel as above, 0 and 1 naming the colours of `palette`
    Rgb8,      // red, green and blue bytes
    Rgba8,     // red, green, blue and opacity bytes (not premultiplied)
  };
  int width = 0;
  int height = 0;
  Format format = Format::Gray1;
  std::array<uint32_t, 2> palette{};  // 0xRRGGBB (any top byte is ignored)
  std::size_t row_bytes = 0;
  std::span<const uint8_t> rows;
};

// The PNG file's bytes. Throws std::runtime_error with the reason (out of memory, or rows that
// do not hold the picture).
std::string encode_png(const PngPicture& picture);
// Throws std::runtime_error naming the file and the reason when it cannot be written.
void write_png(const PngPicture& picture, const std::string& path);

// The page's own 720 x 348 pixels, lit white: a script's snapshot.
std::string encode_page_png(const Display::PageBits& page);
void write_page_png(const Display::PageBits& page, const std::string& path);

}  // namespace scr
