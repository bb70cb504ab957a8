/*
 * Checks how differences between two one-bit pages become rectangles, and how a tracker uses them
 * against the picture it last took. Pages with chosen pixels are compared with a blank one; the
 * tracker is then led through taking, changing and forgetting a display.
 */
#include "recording/picture_tracker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace scr {
namespace {

// Size comes before position: {100, 3, 41, 8} prints as 41x8+100+3.
inline void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

Display::PageBits with_pixels(const std::vector<std::pair<int, int>>& pixels) {
  Display::PageBits page{};
  for (const auto& [x, y] : pixels) {
    // The leftmost pixel is a byte's high bit: x = 5 gives mask 0x04 in byte 0 of its row. OR
    // keeps pixels already set in the same byte.
    page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return page;
}

// One box per band of rows; within a band, changes far apart get boxes of their own.
TEST(ChangedBoxes, TightBoxesPerBandSplitWhereChangesAreFarApart) {
  struct Row {
    const char* what;
    std::vector<std::pair<int, int>> pixels;
    int band_rows, gap;
    std::vector<PixelRect> boxes;
  };
  // Boxes are x, y, width, height with both end pixels counted: 100 to 140 is 41 wide. With 24-row
  // bands, rows 7 and 30 fall in different ones.
  const Row rows[] = {
      {"nothing", {}, 24, 64, {}},
      {"one pixel", {{5, 7}}, 24, 64, {{5, 7, 1, 1}}},
      {"two bands", {{5, 7}, {9, 30}}, 24, 64, {{5, 7, 1, 1}, {9, 30, 1, 1}}},
      {"near in a band: one box", {{100, 3}, {140, 10}}, 24, 64, {{100, 3, 41, 8}}},
      {"far in a band: two boxes",
       {{100, 3}, {600, 10}},
       24,
       64,
       {{100, 3, 1, 1}, {600, 10, 1, 1}}},
      {"far, no splitting", {{100, 3}, {600, 10}}, 24, kWidth, {{100, 3, 501, 8}}},
      {"whole screen one band", {{0, 0}, {719, 347}}, kHeight, kWidth, {{0, 0, 720, 348}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(changed_boxes(Display::PageBits{}, with_pixels(row.pixels), row.band_rows, row.gap),
              row.boxes)
        << row.what;
  }
}

TEST(PictureTracker, WholeUntilTakenThenOnlyWhatChanged) {
  Display display;
  PictureTracker tracker;
  EXPECT_TRUE(tracker.may_have_changed(display));
  EXPECT_EQ(tracker.changes(display, 24), (std::vector<PixelRect>{{0, 0, kWidth, kHeight}}));
  tracker.take(display);
  EXPECT_FALSE(tracker.may_have_changed(display));
  EXPECT_TRUE(tracker.shows(display));
  // Sets pixel (0, 0), hence the 1x1 box expected below.
  display.bits_for_writing(display.visible_page())[0] = 0x80;
  display.touch(display.visible_page());
  EXPECT_TRUE(tracker.may_have_changed(display));
  EXPECT_FALSE(tracker.shows(display));
  EXPECT_EQ(tracker.changes(display, 24), (std::vector<PixelRect>{{0, 0, 1, 1}}));
  tracker.forget();
  EXPECT_TRUE(tracker.whole());
}

}  // namespace
}  // namespace scr
