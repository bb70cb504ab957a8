/*
 * Colours grey levels by scaling each channel of the lit colour, with alpha carried over unscaled.
 */
#include "platform/common/program_icon.h"

namespace scr {

std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb,
                                  std::span<const uint8_t> alpha) {
  // An alpha span of another length, such as the empty default, is ignored and the pixels are
  // opaque.
  const bool has_alpha = alpha.size() == grey.size();
  std::vector<uint32_t> pixels;
  pixels.reserve(grey.size());
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const uint8_t level = grey[i];
    uint32_t pixel = static_cast<uint32_t>(has_alpha ? alpha[i] : 0xFF) << 24;
    for (const int shift : {16, 8, 0}) {
      const uint32_t channel = (lit_argb >> shift) & 0xFF;
      // Adding 127 rounds to nearest; level 255 gives the channel back exactly.
      pixel |= ((channel * level + 127) / 255) << shift;
    }
    pixels.push_back(pixel);
  }
  return pixels;
}

}  // namespace scr
