#include "recording/picture_tracker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace scr {

namespace {

constexpr int kRowBytes = Display::kBytesPerRow;

// Per byte column of a band of rows: the bits that differ in any row, and the first and last
// row in which they do.
struct BandChanges {
  std::array<uint8_t, kRowBytes> differs{};
  std::array<int, kRowBytes> first_row{}, last_row{};
  bool any = false;
};

BandChanges band_changes(const Display::PageBits& before, const Display::PageBits& after, int band,
                         int band_end) {
  BandChanges changes;
  for (int y = band; y < band_end; ++y) {
    const uint8_t* a = before.data() + y * kRowBytes;
    const uint8_t* b = after.data() + y * kRowBytes;
    if (std::memcmp(a, b, kRowBytes) == 0) continue;
    changes.any = true;
    for (int c = 0; c < kRowBytes; ++c) {
      const auto bits = static_cast<uint8_t>(a[c] ^ b[c]);
      if (bits == 0) continue;
      if (changes.differs[c] == 0) changes.first_row[c] = y;
      changes.differs[c] = static_cast<uint8_t>(changes.differs[c] | bits);
      changes.last_row[c] = y;
    }
  }
  return changes;
}

// The box of the run of changed columns from column `first`, taking in gaps narrower than
// `gap_bytes`; `next` is left at the first column after the run's gap.
PixelRect run_box(const BandChanges& changes, int first, int gap_bytes, int& next) {
  int last = first, top = changes.first_row[first], bottom = changes.last_row[first];
  int c = first + 1;
  for (; c < kRowBytes && c - last <= gap_bytes; ++c) {
    if (changes.differs[c] == 0) continue;
    last = c;
    top = std::min(top, changes.first_row[c]);
    bottom = std::max(bottom, changes.last_row[c]);
  }
  next = c;
  // The leftmost pixel is the top bit of its byte.
  const int left = first * 8 + std::countl_zero(changes.differs[first]);
  const int right = last * 8 + 7 - std::countr_zero(changes.differs[last]);
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::vector<PixelRect> changed_boxes(const Display::PageBits& before,
                                     const Display::PageBits& after, int band_rows,
                                     int gap_columns) {
  std::vector<PixelRect> boxes;
  band_rows = std::clamp(band_rows, 1, kHeight);
  // Changes closer than this many bytes share a box.
  const int gap_bytes = std::max(1, gap_columns / 8);
  for (int band = 0; band < kHeight; band += band_rows) {
    const BandChanges changes =
        band_changes(before, after, band, std::min(band + band_rows, kHeight));
    if (!changes.any) continue;
    for (int c = 0; c < kRowBytes;) {
      if (changes.differs[c] == 0) {
        ++c;
        continue;
      }
      int next = 0;
      boxes.push_back(run_box(changes, c, gap_bytes, next));
      c = next;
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
