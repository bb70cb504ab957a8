#include "page_picture.h"

#include "page_bridge.h"

namespace scr {

namespace {

// The canvas takes RGBA bytes, which read as little-endian words are A B G R.
uint32_t rgba_word(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

PagePicture::PagePicture(Phosphor phosphor)
    : map_(PixelRect{0, 0, kWidth, kHeight}), pixels_(static_cast<std::size_t>(kWidth) * kHeight) {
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
  RowSpan rows{0, kHeight};
  if (!whole_) rows = changed_rows(shown_bits_, bits);
  shown_page_ = page;
  shown_version_ = display.version(page);
  whole_ = false;
  if (rows.first == rows.end) return;
  shown_bits_ = bits;
  paint_scaled(bits, lut_, map_, rows.first, rows.end, pixels_.data(), kWidth * 4);
  scr_page_paint(pixels_.data(), rows.first, rows.end);
}

}  // namespace scr
