/*
 * Expands the visible page's packed bits into a full-size buffer of RGBA words and hands the
 * changed boxes to the canvas. Showing asks the tracker for the changes and paints each box
 * through the lookup table; saving reads the same buffer, so a saved picture holds what was last
 * painted. A new phosphor rebuilds only the table, and pixels already in the buffer keep their old
 * colour until they are painted again.
 */
#include "platform/web/page_picture.h"

#include <cstring>

#include "platform/common/dated_name.h"
#include "platform/web/page_bridge.h"

namespace scr {

namespace {

// The canvas takes RGBA bytes, which read as little-endian words are A B G R.
uint32_t rgba_word(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Alpha is forced to opaque whatever the input holds: 0x00FFB000 becomes 0xFF00B0FF, stored as
  // bytes FF B0 00 FF.
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

PagePicture::PagePicture(const PlatformSettings& settings, std::string_view command)
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight),
      command_(command),
      screen_pixels_(settings.screenshot_screen_pixels) {
  use_phosphor(settings.phosphor);
  showing_ = this;
}

PagePicture::~PagePicture() {
  // A newer picture may have registered itself before this one is destroyed, and its pointer must
  // stay.
  if (showing_ == this) showing_ = nullptr;
}

std::string PagePicture::save() const {
  const int across = screen_pixels_ ? 1 : 2, down = screen_pixels_ ? 1 : 3;
  const int width = kWidth * across;
  std::vector<uint32_t> picture(static_cast<std::size_t>(width) * kHeight * down);
  for (int y = 0; y < kHeight; ++y) {
    const uint32_t* in = pixels_.data() + static_cast<std::size_t>(y) * kWidth;
    uint32_t* out = picture.data() + static_cast<std::size_t>(y) * down * width;
    // With across at 2, out[6] and out[7] both take in[3].
    for (int x = 0; x < width; ++x) out[x] = in[x / across];
    for (int copy = 1; copy < down; ++copy) {
      std::memcpy(out + copy * width, out, sizeof(uint32_t) * static_cast<std::size_t>(width));
    }
  }
  const std::string name = dated_name(command_, local_time_now(), 1, ".png");
  scr_page_picture(name.c_str(), picture.data(), width, kHeight * down);
  return name;
}

void PagePicture::use_phosphor(Phosphor phosphor) {
  lut_ = make_pixel_lut(rgba_word(phosphor_colour(phosphor)), rgba_word(kDarkColour));
}

bool PagePicture::follow_page_phosphor() {
  const int chosen = scr_page_take_phosphor();
  if (chosen < 0 || chosen >= kPhosphorCount) return false;
  use_phosphor(static_cast<Phosphor>(chosen));
  return true;
}

void PagePicture::show(const Display& display, PictureTracker& shown) {
  const Display::PageBits& bits = display.bits(display.visible_page());
  // Only what changed goes to the canvas, one box per band of rows: a flip in FLYBOARD changes
  // the symbol and a readout far from it, and one box around both would be most of the page.
  bool first = true;
  for (const PixelRect& box : shown.changes(display, kBandRows)) {
    // Columns widen to whole bytes, as the table expands eight pixels at once: x 13 with width 6
    // gives bytes 1 and 2, pixels 8 to 23.
    paint_box(bits, box.y, box.y + box.height, box.x / 8, (box.x + box.width + 7) / 8, first);
    first = false;
  }
  shown.take(display);
}

void PagePicture::paint_box(const Display::PageBits& bits, int first_row, int end_row,
                            int first_byte, int end_byte, bool first) {
  for (int row = first_row; row < end_row; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * Display::kBytesPerRow;
    uint32_t* out = pixels_.data() + static_cast<std::size_t>(row) * kWidth;
    for (int b = first_byte; b < end_byte; ++b) {
      std::memcpy(out + b * 8, lut_[bits[at + b]].data(), sizeof(lut_[0]));
    }
  }
  scr_page_paint(pixels_.data(), first_byte * 8, first_row, (end_byte - first_byte) * 8,
                 end_row - first_row, first ? 1 : 0);
}

}  // namespace scr
