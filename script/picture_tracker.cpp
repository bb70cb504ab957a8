/*
 * Finds the pixels that differ between two page images, and remembers the picture last taken so
 * that a caller can ask whether the display still shows it. take() stores the visible page's bits
 * with its page number and version; may_have_changed() looks only at those two numbers, shows()
 * compares bits when they have moved, and changes() boxes the differences. While whole_ is set the
 * stored picture is not consulted and the full screen counts as changed, until take() clears it.
 */
#include "script/picture_tracker.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace scr {

namespace {

constexpr int kRowBytes = Display::kBytesPerRow;

// Pixel columns of the first and last differing bit in a row of bytes known to differ.
void differing_columns(const uint8_t* a, const uint8_t* b, int& left, int& right) {
  int first = 0;
  while (a[first] == b[first]) ++first;
  int last = kRowBytes - 1;
  while (a[last] == b[last]) --last;
  // The leftmost pixel is the top bit of its byte.
  left = std::min(left, first * 8 + std::countl_zero(static_cast<uint8_t>(a[first] ^ b[first])));
  // Bit 0 is the byte's rightmost pixel: an XOR of 0x10 in byte 2 gives column 2 * 8 + 7 - 4 = 19.
  right = std::max(right, last * 8 + 7 - std::countr_zero(static_cast<uint8_t>(a[last] ^ b[last])));
}

}  // namespace

std::vector<PixelRect> changed_boxes(const Display::PageBits& before,
                                     const Display::PageBits& after, int band_rows) {
  std::vector<PixelRect> boxes;
  // With a band height of 0 the loop below would never advance.
  band_rows = std::clamp(band_rows, 1, kHeight);
  for (int band = 0; band < kHeight; band += band_rows) {
    const int band_end = std::min(band + band_rows, kHeight);
    int top = -1, bottom = -1, left = kWidth, right = -1;
    for (int y = band; y < band_end; ++y) {
      const uint8_t* a = before.data() + y * kRowBytes;
      const uint8_t* b = after.data() + y * kRowBytes;
      if (std::memcmp(a, b, kRowBytes) == 0) continue;
      if (top < 0) top = y;
      bottom = y;
      differing_columns(a, b, left, right);
    }
    // Both ends are inclusive, hence the + 1; a band without a differing row adds no box.
    if (top >= 0) boxes.push_back({left, top, right - left + 1, bottom - top + 1});
  }
  return boxes;
}

PixelRect changed_rect(const Display::PageBits& before, const Display::PageBits& after) {
  const std::vector<PixelRect> boxes = changed_boxes(before, after, kHeight);
  return boxes.empty() ? PixelRect{} : boxes.front();
}

bool PictureTracker::may_have_changed(const Display& display) const {
  const int page = display.visible_page();
  return whole_ || page != page_ || display.version(page) != version_;
}

bool PictureTracker::shows(const Display& display) {
  if (whole_) return false;
  const int page = display.visible_page();
  if (page != page_ || display.version(page) != version_) {
    page_ = page;
    version_ = display.version(page);
    // The result is kept in same_, so repeated calls on an unchanged page cost no compare.
    same_ = display.bits(page) == shown_;
  }
  return same_;
}

std::vector<PixelRect> PictureTracker::changes(const Display& display, int band_rows) const {
  if (whole_) return {{0, 0, kWidth, kHeight}};
  return changed_boxes(shown_, display.bits(display.visible_page()), band_rows);
}

void PictureTracker::take(const Display& display) {
  page_ = display.visible_page();
  version_ = display.version(page_);
  shown_ = display.bits(page_);
  same_ = true;
  whole_ = false;
}

}  // namespace scr
