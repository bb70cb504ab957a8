/*
 * Decodes a PNG through one shared helper, which has libpng convert it to the byte layout asked
 * for, then packs the colour layouts into a 32-bit word a pixel. A failed decode fails the running
 * test and gives a 0 by 0 image.
 */
#include "tests/support/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

namespace scr::testing_support {

namespace {

// The file's pixels in `format` (libpng's simplified reader converts any PNG), or empty.
std::vector<unsigned char> read_pixels(const std::string& path, png_uint_32 format, int& width,
                                       int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  image.format = format;
  // The size depends on the channels in `format`, so that is set first. The zeroed bytes matter
  // too: without alpha in the format, transparent pixels are blended onto them, that is onto
  // black.
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

}  // namespace

GrayImage read_png(const std::string& path) {
  GrayImage out;
  out.gray = read_pixels(path, PNG_FORMAT_GRAY, out.width, out.height);
  return out;
}

RgbImage read_png_rgb(const std::string& path) {
  RgbImage out;
  const std::vector<unsigned char> bytes = read_pixels(path, PNG_FORMAT_RGB, out.width, out.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    // Hex bytes 12 34 56 become 0x123456.
    out.rgb.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  }
  return out;
}

ArgbImage read_png_argb(const std::string& path) {
  ArgbImage out;
  const std::vector<unsigned char> bytes =
      read_pixels(path, PNG_FORMAT_ARGB, out.width, out.height);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    // Alpha comes first: FF 12 34 56 becomes 0xFF123456, widened to unsigned before the shift so
    // that it cannot overflow an int.
    out.argb.push_back(uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 |
                       uint32_t{bytes[i + 2]} << 8 | bytes[i + 3]);
  }
  return out;
}

}  // namespace scr::testing_support
