/*
 * Writes a page as a two-colour PNG, its 0 bits in kDarkColour and its 1 bits in the lit colour.
 * For FilePixels::Screen the page's bytes are passed on as they are; otherwise each pixel becomes
 * 2 across and 3 down, so 720 x 348 grows to 1440 x 1044.
 */
#include "platform/files/shown_picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/common/platform_settings.h"
#include "platform/files/png_writer.h"

namespace scr {

namespace {

// Each bit of a byte twice, the top bit first: one screen row's byte as two bytes of a row
// twice as wide.
constexpr std::array<uint16_t, 256> kDoubledBits = [] {
  std::array<uint16_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    uint16_t doubled = 0;
    for (int bit = 0; bit < 8; ++bit) {
      // Bit n fills bits 2n and 2n + 1: 0x05 (bits 0 and 2) becomes 0x0033.
      if ((byte >> bit) & 1) doubled = static_cast<uint16_t>(doubled | (3u << (2 * bit)));
    }
    table[static_cast<std::size_t>(byte)] = doubled;
  }
  return table;
}();

}  // namespace

void write_shown_png(const Display::PageBits& page, FilePixels pixels, uint32_t lit_rgb,
                     const std::string& path) {
  const std::array<uint32_t, 2> palette{kDarkColour, lit_rgb};
  if (pixels == FilePixels::Screen) {
    write_png({kWidth, kHeight, PngPicture::Format::Palette1, palette, Display::kBytesPerRow, page},
              path);
    return;
  }
  constexpr int kAcross = 2, kDown = 3;
  constexpr std::size_t kRowBytes = Display::kBytesPerRow * kAcross;
  std::vector<uint8_t> rows(kRowBytes * kHeight * kDown);
  for (std::size_t y = 0; y < kHeight; ++y) {
    uint8_t* out = rows.data() + y * kDown * kRowBytes;
    for (std::size_t x = 0; x < Display::kBytesPerRow; ++x) {
      const uint16_t doubled = kDoubledBits[page[y * Display::kBytesPerRow + x]];
      // The high byte goes first, as the leftmost pixel is in the top bit.
      out[2 * x] = static_cast<uint8_t>(doubled >> 8);
      out[2 * x + 1] = static_cast<uint8_t>(doubled);
    }
    // The widened row is built once, then copied into the two rows below it.
    for (int copy = 1; copy < kDown; ++copy) {
      std::copy(out, out + kRowBytes, out + copy * kRowBytes);
    }
  }
  write_png(
      {kWidth * kAcross, kHeight * kDown, PngPicture::Format::Palette1, palette, kRowBytes, rows},
      path);
}

}  // namespace scr
