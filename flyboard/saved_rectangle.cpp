#include "flyboard/saved_rectangle.h"

namespace flyboard {
namespace {

// Pixel (x, y) of a buffer in the layout captures use: rows of whole bytes after a 4-byte
// header, leftmost pixel in the most significant bit.
std::size_t bit_byte(const scr::ImageBuffer& buffer, int x, int y) {
  return 4 + static_cast<std::size_t>(y) * static_cast<std::size_t>((buffer.width() + 7) / 8) +
         static_cast<std::size_t>(x / 8);
}

uint8_t bit_mask(int x) {
  return static_cast<uint8_t>(0x80u >> (x % 8));
}

bool holds_its_size(const scr::ImageBuffer& buffer) {
  return buffer.capacity_bytes() >= scr::ImageBuffer::size_for(buffer.width(), buffer.height());
}

}  // namespace

void xor_into_saved(scr::ImageBuffer& saved, int saved_x, int saved_y,
                    const scr::ImageBuffer& image, int image_x, int image_y) {
  if (!holds_its_size(saved) || !holds_its_size(image)) return;
  const int x0 = std::max(saved_x, image_x);
  const int y0 = std::max(saved_y, image_y);
  const int x1 = std::min(saved_x + saved.width(), image_x + image.width());
  const int y1 = std::min(saved_y + saved.height(), image_y + image.height());
  const auto image_bytes = image.bytes();
  const auto saved_bytes = saved.bytes();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int ix = x - image_x, iy = y - image_y;
      if (!(image_bytes[bit_byte(image, ix, iy)] & bit_mask(ix))) continue;
      const int sx = x - saved_x, sy = y - saved_y;
      saved_bytes[bit_byte(saved, sx, sy)] ^= bit_mask(sx);
    }
  }
}

}  // namespace flyboard
