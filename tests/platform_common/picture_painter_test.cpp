#include "platform/common/picture_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace scr {
namespace {

constexpr uint32_t kLit = 0xFFF0C080u;
constexpr uint32_t kDark = 0xFF000000u;
constexpr int kFull = kPaintLevels - 1;

Display::PageBits random_page(unsigned seed) {
  Display::PageBits page{};
  std::mt19937 random(seed);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  return page;
}

std::vector<uint32_t> painted(const PicturePainter& painter, const Display::PageBits& page,
                              PixelSize surface) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(surface.width) * surface.height, 7u);
  painter.paint(page, 0, kHeight, 0, kWidth, pixels.data(), surface.width * 4);
  return pixels;
}

// Sizes the window takes when 2 x 3 does not fit, full screen on common displays, and one
// smaller than the screen across (full screen on 800 x 480).
const PixelSize kUnevenSizes[] = {{1409, 1022}, {1020, 740}, {1655, 1200}, {623, 452}, {662, 480}};

TEST(PicturePainter, RampMixesEachChannelFromDarkToLit) {
  const PixelRamp ramp = make_pixel_ramp(0xFF204080u, 0xFF000000u);
  EXPECT_EQ(ramp[0], 0xFF000000u);
  EXPECT_EQ(ramp[kFull], 0xFF204080u);
  EXPECT_EQ(ramp[kFull / 2], 0xFF102040u);
}

// Every screen row and column takes the same share of the output, to within the rounding of
// the one or two mixed pixels at its edges: none is thicker than another.
TEST(PicturePainter, EveryScreenRowAndColumnCoversTheSameShare) {
  for (const PixelSize size : kUnevenSizes) {
    const PicturePainter painter({0, 0, size.width, size.height}, kLit, kDark);
    ASSERT_FALSE(painter.whole());
    const auto check = [](int screen, int outputs, auto taps_of) {
      std::vector<int> share(static_cast<std::size_t>(screen), 0);
      for (int o = 0; o < outputs; ++o) {
        const AxisTaps& taps = taps_of(o);
        int sum = 0;
        int mixed = 0;
        for (int i = 0; i < 3; ++i) {
          sum += taps.weight[i];
          if (taps.weight[i] != 0 && taps.first + i < screen) {
            share[taps.first + i] += taps.weight[i];
            ++mixed;
          }
        }
        ASSERT_EQ(sum, kFull) << outputs << " output " << o;
        // Upscaled, an output pixel straddles at most one edge.
        if (outputs >= screen) {
          ASSERT_LE(mixed, 2) << outputs << " output " << o;
        }
      }
      const double expected = double(kFull) * outputs / screen;
      for (int s = 0; s < screen; ++s) {
        ASSERT_NEAR(share[s], expected, 2.0) << outputs << " across " << screen << ", at " << s;
      }
    };
    check(kWidth, size.width, [&](int x) { return painter.column_taps(x); });
    check(kHeight, size.height, [&](int y) { return painter.row_taps(y); });
  }
}

// A lone lit column is a run of fully lit device columns with at most one mixed column at each
// side, wherever it lies.
TEST(PicturePainter, AnEdgeIsAStepOfAtMostOneMixedPixel) {
  const PixelRamp ramp = make_pixel_ramp(kLit, kDark);
  const PixelSize size{1409, 1022};
  const PicturePainter painter({0, 0, size.width, size.height}, kLit, kDark);
  for (const int column : {0, 1, 5, 100, 361, 718, 719}) {
    Display::PageBits page{};
    for (int r = 0; r < kHeight; ++r) {
      page[static_cast<std::size_t>(r) * Display::kBytesPerRow + column / 8] =
          static_cast<uint8_t>(0x80 >> (column % 8));
    }
    const std::vector<uint32_t> pixels = painted(painter, page, size);
    const uint32_t* row = pixels.data() + static_cast<std::size_t>(500) * size.width;
    int first = -1, last = -1, full = 0;
    for (int x = 0; x < size.width; ++x) {
      if (row[x] == kDark) continue;
      if (first < 0) first = x;
      last = x;
      if (row[x] == kLit) ++full;
      ASSERT_NE(std::find(ramp.begin(), ramp.end(), row[x]), ramp.end()) << x;
    }
    ASSERT_GE(first, 0) << "column " << column;
    const int width = last - first + 1;
    EXPECT_LE(width - full, 2) << "column " << column;
    EXPECT_GE(full, 1) << "column " << column;  // 1.96 device columns a screen column
    for (int x = first + 1; x < last; ++x) EXPECT_EQ(row[x], kLit) << column << " at " << x;
  }
}

// At whole multiples each screen pixel is a block of one colour (2 x 3 at the default size).
TEST(PicturePainter, WholeMultiplesAreBlocksOfOneColour) {
  const Display::PageBits page = random_page(11);
  const PicturePainter painter({0, 0, 1440, 1044}, kLit, kDark);
  ASSERT_TRUE(painter.whole());
  const std::vector<uint32_t> pixels = painted(painter, page, {1440, 1044});
  for (int y = 0; y < 1044; ++y) {
    for (int x = 0; x < 1440; ++x) {
      const int c = x / 2, r = y / 3;
      const bool on = (page[static_cast<std::size_t>(r) * Display::kBytesPerRow + c / 8] &
                       (0x80 >> (c % 8))) != 0;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 1440 + x], on ? kLit : kDark) << x << "," << y;
    }
  }
}

// What the window does with a changed box: painting only the output it shows, over the old
// picture, gives the new picture whole; nothing outside those rows and columns is touched.
TEST(PicturePainter, PaintingAChangedBoxGivesTheWholeNewPicture) {
  for (const PixelSize size : {PixelSize{1409, 1022}, PixelSize{662, 480}, PixelSize{1440, 1044}}) {
    const PicturePainter painter({3, 2, size.width, size.height}, kLit, kDark);
    const PixelSize surface{size.width + 6, size.height + 4};
    const Display::PageBits before = random_page(1);
    Display::PageBits after = before;
    const PixelRect box{37, 101, 50, 9};
    std::mt19937 random(2);
    for (int r = box.y; r < box.y + box.height; ++r) {
      for (int c = box.x; c < box.x + box.width; ++c) {
        if (random() % 2 == 0) {
          after[static_cast<std::size_t>(r) * Display::kBytesPerRow + c / 8] ^=
              static_cast<uint8_t>(0x80 >> (c % 8));
        }
      }
    }
    std::vector<uint32_t> updated(static_cast<std::size_t>(surface.width) * surface.height, 7u);
    painter.paint(before, 0, kHeight, 0, kWidth, updated.data(), surface.width * 4);
    const std::vector<uint32_t> old_picture = updated;
    painter.paint(after, box.y, box.y + box.height, box.x, box.x + box.width, updated.data(),
                  surface.width * 4);
    std::vector<uint32_t> whole(updated.size(), 7u);
    painter.paint(after, 0, kHeight, 0, kWidth, whole.data(), surface.width * 4);
    const OutputSpan rows = painter.rows_showing(box.y, box.y + box.height);
    const OutputSpan columns = painter.columns_showing(box.x, box.x + box.width);
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * surface.width + x;
        ASSERT_EQ(updated[at], whole[at]) << size.width << ": " << x << "," << y;
        const bool inside = y - 2 >= rows.first && y - 2 < rows.end && x - 3 >= columns.first &&
                            x - 3 < columns.end;
        if (!inside) {
          ASSERT_EQ(updated[at], old_picture[at]) << size.width << ": " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace scr
