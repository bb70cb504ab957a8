/*
 * Colours a grey image as opaque ARGB pixels, scaling each channel of the lit colour by the grey
 * level.
 */
#include "platform/common/program_icon.h"

namespace scr {

std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb) {
  std::vector<uint32_t> pixels;
  pixels.reserve(grey.size());
  for (const uint8_t level : grey) {
    uint32_t pixel = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
      const uint32_t channel = (lit_argb >> shift) & 0xFF;
      // Adding 127 rounds to nearest: channel 200 at level 128 gives 100.
      pixel |= ((channel * level + 127) / 255) << shift;
    }
    pixels.push_back(pixel);
  }
  return pixels;
}

}  // namespace scr
