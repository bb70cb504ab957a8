#include "recording/picture_tracker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace scr {

namespace {

constexpr int kRowBytes = Display::kBytesPerRow;

}  // namespace

std::vector<PixelRect> changed_boxes(const Display::PageBits& before,
                                     const Display::PageBits& after, int band_rows,
                                     int gap_columns) {
  std::vector<PixelRect> boxes;
  band_rows = std::clamp(band_rows, 1, kHeight);
  // Changes closer than this many bytes share a box.
  const int gap_bytes = std::max(1, gap_columns / 8);
  for (int band = 0; band < kHeight; band += band_rows) {
    const int band_end = std::min(band + band_rows, kHeight);
    // Per byte column of the band: the bits that differ in any row, and the first and last row.
    std::array<uint8_t, kRowBytes> differs{};
    std::array<int, kRowBytes> first_row{}, last_row{};
    bool any = false;
    for (int y = band; y < band_end; ++y) {
      const uint8_t* a = before.data() + y * kRowBytes;
      const uint8_t* b = after.data() + y * kRowBytes;
      if (std::memcmp(a, b, kRowBytes) == 0) continue;
      any = true;
      for (int c = 0; c < kRowBytes; ++c) {
        const auto bits = static_cast<uint8_t>(a[c] ^ b[c]);
        if (bits == 0) continue;
        if (differs[c] == 0) first_row[c] = y;
        differs[c] = static_cast<uint8_t>(differs[c] | bits);
        last_row[c] = y;
      }
    }
    if (!any) continue;
    for (int c = 0; c < kRowBytes;) {
      if (differs[c] == 0) {
        ++c;
        continue;
      }
      // A run of changed columns, taking in gaps narrower than gap_bytes.
      const int first = c;
      int last = c, top = first_row[c], bottom = last_row[c];
      for (++c; c < kRowBytes && c - last <= gap_bytes; ++c) {
        if (differs[c] == 0) continue;
        last = c;
        top = std::min(top, first_row[c]);
        bottom = std::max(bottom, last_row[c]);
      }
      // The leftmost pixel is the top bit of its byte.
      const int left = first * 8 + std::countl_zero(differs[first]);
      const int right = last * 8 + 7 - std::countr_zero(differs[last]);
      boxes.push_back({left, top, right - left + 1, bottom - top + 1});
    }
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
    same_ = display.bits(page) == shown_;
  }
  return same_;
}

std::vector<PixelRect> PictureTracker::changes(const Display& display, int band_rows,
                                               int gap_columns) const {
  if (whole_) return {{0, 0, kWidth, kHeight}};
  return changed_boxes(shown_, display.bits(display.visible_page()), band_rows, gap_columns);
}

void PictureTracker::take(const Display& display) {
  page_ = display.visible_page();
  version_ = display.version(page_);
  shown_ = display.bits(page_);
  same_ = true;
  whole_ = false;
}

}  // namespace scr
