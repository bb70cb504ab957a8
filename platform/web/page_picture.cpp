#include "page_picture.h"

#include <algorithm>
#include <cstring>

#include "page_bridge.h"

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
  // Only the box of bytes that changed goes to the canvas: a flip in FLYBOARD changes the
  // symbol and the readouts, a small part of the page.
  RowSpan rows{0, kHeight};
  int first_byte = 0, end_byte = Display::kBytesPerRow;
  if (!whole) {
    rows = changed_rows(shown_bits_, bits);
    if (rows.first == rows.end) return;
    first_byte = Display::kBytesPerRow;
    end_byte = 0;
    for (int row = rows.first; row < rows.end; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * Display::kBytesPerRow;
      for (int b = 0; b < Display::kBytesPerRow; ++b) {
        if (bits[at + b] != shown_bits_[at + b]) {
          first_byte = std::min(first_byte, b);
          end_byte = std::max(end_byte, b + 1);
        }
      }
    }
  }
  shown_bits_ = bits;
  for (int row = rows.first; row < rows.end; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * Display::kBytesPerRow;
    uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * kWidth;
    for (int b = first_byte; b < end_byte; ++b) {
      std::memcpy(out + b * 8, lut_[bits[at + b]].data(), sizeof(lut_[0]));
    }
  }
  scr_page_paint(pixels_.data(), first_byte * 8, rows.first, (end_byte - first_byte) * 8,
                 rows.end - rows.first);
}

}  // namespace scr
