/*
 * Expands a packed 1-bit page into 32-bit pixels by table lookup, so the two colours are settled
 * when the table is built and converting a page tests no single bits.
 */
#include "window_pixels.h"

#include <cstring>

namespace scr {

PixelLut make_pixel_lut(uint32_t lit, uint32_t dark) {
  PixelLut lut{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      // The leftmost pixel is the most significant bit.
      lut[byte][bit] = (byte & (0x80 >> bit)) != 0 ? lit : dark;
    }
  }
  return lut;
}

void page_to_pixels(const Display::PageBits& page, const PixelLut& lut, void* pixels,
                    int pitch_bytes) {
  auto* row_start = static_cast<unsigned char*>(pixels);
  const uint8_t* source = page.data();
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* out = row_start;
    for (int i = 0; i < Display::kBytesPerRow; ++i) {
      std::memcpy(out, lut[*source++].data(), sizeof(PixelLut::value_type));
      out += sizeof(PixelLut::value_type);
    }
    // Stepping by the pitch, not by the 2880 bytes just written, skips any padding after a row.
    row_start += pitch_bytes;
  }
}

}  // namespace scr
