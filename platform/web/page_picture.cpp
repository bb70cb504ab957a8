#include "platform/web/page_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/web/page_bridge.h"

namespace scr {

namespace {

// The canvas takes RGBA bytes, which read as little-endian words are A B G R.
uint32_t rgba_word(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

PagePicture::PagePicture(Phosphor phosphor) : pixels_(static_cast<std::size_t>(kWidth) * kHeight) {
  use_phosphor(phosphor);
}

void PagePicture::use_phosphor(Phosphor phosphor) {
  lut_ = make_pixel_lut(rgba_word(phosphor_colour(phosphor)), rgba_word(kDarkColour));
  whole_ = true;
}

bool PagePicture::follow_page_phosphor() {
  const int chosen = scr_page_take_phosphor();
  if (chosen < 0 || chosen > 2) return false;
  use_phosphor(static_cast<Phosphor>(chosen));
  return true;
}

bool PagePicture::changed(const Display& display) const {
  const int page = display.visible_page();
  return whole_ || page != shown_page_ || display.version(page) != shown_version_;
}

void PagePicture::show(const Display& display) {
  const int page = display.visible_page();
  const Display::PageBits& bits = display.bits(page);
  const bool whole = whole_;
  shown_page_ = page;
  shown_version_ = display.version(page);
  whole_ = false;
  if (whole) {
    shown_bits_ = bits;
    paint_box(bits, 0, kHeight, 0, Display::kBytesPerRow);
    return;
  }
  // Only what changed goes to the canvas, one box per band of rows: a flip in FLYBOARD changes
  // the symbol and a readout far from it, and one box around both would be most of the page.
  for (int band = 0; band < kHeight; band += kBandRows) {
    const int band_end = std::min(band + kBandRows, kHeight);
    int first_row = band_end, end_row = band;
    int first_byte = Display::kBytesPerRow, end_byte = 0;
    for (int row = band; row < band_end; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * Display::kBytesPerRow;
      if (std::memcmp(&bits[at], &shown_bits_[at], Display::kBytesPerRow) == 0) continue;
      for (int b = 0; b < Display::kBytesPerRow; ++b) {
        if (bits[at + b] == shown_bits_[at + b]) continue;
        first_byte = std::min(first_byte, b);
        end_byte = std::max(end_byte, b + 1);
        first_row = std::min(first_row, row);
        end_row = row + 1;
      }
    }
    if (first_row < end_row) paint_box(bits, first_row, end_row, first_byte, end_byte);
  }
  shown_bits_ = bits;
}

void PagePicture::paint_box(const Display::PageBits& bits, int first_row, int end_row,
                            int first_byte, int end_byte) {
  for (int row = first_row; row < end_row; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * Display::kBytesPerRow;
    uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * kWidth;
    for (int b = first_byte; b < end_byte; ++b) {
      std::memcpy(out + b * 8, lut_[bits[at + b]].data(), sizeof(lut_[0]));
    }
  }
  scr_page_paint(pixels_.data(), first_byte * 8, first_row, (end_byte - first_byte) * 8,
                 end_row - first_row);
}

}  // namespace scr
