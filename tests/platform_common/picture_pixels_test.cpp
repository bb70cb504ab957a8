#include "platform/common/picture_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace scr {
namespace {

constexpr uint32_t kLit = 0xFF112233u;
constexpr uint32_t kDark = 0xFF000000u;

TEST(PagePixels, EveryPixelFollowsItsBitLeftmostInTheTopBit) {
  Display::PageBits page{};
  std::mt19937 random(7);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  page[0] = 0x80;                          // only x 0 lit in the first byte
  page[Display::kBytesPerRow - 1] = 0x01;  // only x 719 lit in the last byte of row 0

  const PixelLut lut = make_pixel_lut(kLit, kDark);
  // A pitch wider than the row, as a texture may have; the padding must stay untouched.
  constexpr int kPitchPixels = kWidth + 16;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kPitchPixels) * kHeight, 0xDEADBEEFu);
  page_to_pixels(page, lut, pixels.data(), kPitchPixels * 4);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kPitchPixels; ++x) {
      const uint32_t got = pixels[static_cast<std::size_t>(y) * kPitchPixels + x];
      if (x >= kWidth) {
        ASSERT_EQ(got, 0xDEADBEEFu) << x << "," << y;
        continue;
      }
      const uint8_t byte = page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8];
      const bool lit = ((byte >> (7 - x % 8)) & 1) != 0;
      ASSERT_EQ(got, lit ? kLit : kDark) << x << "," << y;
    }
  }
  EXPECT_EQ(pixels[0], kLit);
  EXPECT_EQ(pixels[1], kDark);
  EXPECT_EQ(pixels[kWidth - 1], kLit);
  EXPECT_EQ(pixels[kWidth - 2], kDark);
}

Display::PageBits random_page(unsigned seed) {
  Display::PageBits page{};
  std::mt19937 random(seed);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  return page;
}

bool lit_at(const Display::PageBits& page, int x, int y) {
  return ((page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] >> (7 - x % 8)) & 1) !=
         0;
}

// Every window pixel inside the picture shows the screen pixel nearest to it; outside the
// picture the surface is untouched.
TEST(ScaledPainting, NearestScreenPixelEverywhereInThePicture) {
  const Display::PageBits page = random_page(3);
  const PixelLut lut = make_pixel_lut(kLit, kDark);
  struct Row {
    PixelSize surface;
    PixelRect rect;
  };
  for (const Row& row : {Row{{1440, 1044}, {0, 0, 1440, 1044}},  // default 2 x 3
                         Row{{1100, 800}, {3, 5, 1037, 752}},    // shrunk, uneven
                         Row{{800, 300}, {10, 1, 413, 299}}}) {  // fewer rows than the screen
    const ScaleMap map(row.rect);
    const int pitch = row.surface.width + 3;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(pitch) * row.surface.height, 7u);
    paint_scaled(page, lut, map, 0, kHeight, pixels.data(), pitch * 4);
    for (int y = 0; y < row.surface.height; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const uint32_t got = pixels[static_cast<std::size_t>(y) * pitch + x];
        const int px = x - row.rect.x;
        const int py = y - row.rect.y;
        if (px < 0 || py < 0 || px >= row.rect.width || py >= row.rect.height) {
          ASSERT_EQ(got, 7u) << x << "," << y;
          continue;
        }
        const int sx = px * kWidth / row.rect.width;
        const int sy = py * kHeight / row.rect.height;
        ASSERT_EQ(got, lit_at(page, sx, sy) ? kLit : kDark)
            << row.rect.width << "x" << row.rect.height << " at " << px << "," << py;
      }
    }
  }
}

TEST(ScaledPainting, DefaultScaleGivesEachScreenRowThreeWindowRows) {
  const ScaleMap map({0, 0, 1440, 1044});
  for (int r = 0; r <= kHeight; ++r) ASSERT_EQ(map.first_output_row(r), 3 * r);
  for (int x = 0; x < 1440; ++x) ASSERT_EQ(map.source_column(x), x / 2);
}

// A box of screen columns maps to exactly the output columns that show them, at any width.
TEST(ScaledPainting, FirstOutputColumnIsTheFirstToShowAScreenColumn) {
  for (const int width : {720, 1000, 1440, 1655, 2880}) {
    const ScaleMap map({0, 0, width, 522});
    EXPECT_EQ(map.first_output_column(0), 0);
    EXPECT_EQ(map.first_output_column(kWidth), width);
    for (int c = 1; c < kWidth; ++c) {
      const int first = map.first_output_column(c);
      ASSERT_GE(map.source_column(first), c) << width << " column " << c;
      ASSERT_LT(map.source_column(first - 1), c) << width << " column " << c;
    }
  }
}

// Painting a box of rows and columns leaves the rest of the picture as it was, and paints the
// box as the whole picture would.
TEST(ScaledPainting, PaintsOnlyTheBoxAsked) {
  const ScaleMap map({0, 0, 1440, 1044});
  const Display::PageBits page = random_page(5);
  const PixelLut lut = make_pixel_lut(kLit, kDark);
  std::vector<uint32_t> whole(1440u * 1044u, 7u), box(1440u * 1044u, 7u);
  paint_scaled(page, lut, map, 0, kHeight, whole.data(), 1440 * 4);
  paint_scaled(page, lut, map, 100, 102, box.data(), 1440 * 4, 35, 41);
  for (int y = 0; y < 1044; ++y) {
    for (int x = 0; x < 1440; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * 1440 + x;
      const bool inside = y >= 300 && y < 306 && x >= 70 && x < 82;
      ASSERT_EQ(box[at], inside ? whole[at] : 7u) << x << "," << y;
    }
  }
}

TEST(ChangedRows, SpanOfTheRowsThatDiffer) {
  const Display::PageBits shown = random_page(9);
  struct Row {
    std::vector<int> rows_changed;  // a byte of each of these rows is flipped
    RowSpan span;
  };
  for (const Row& row : {Row{{}, {0, 0}}, Row{{0}, {0, 1}}, Row{{347}, {347, 348}},
                         Row{{40, 200}, {40, 201}}, Row{{0, 347}, {0, 348}}}) {
    Display::PageBits page = shown;
    for (int r : row.rows_changed)
      page[static_cast<std::size_t>(r) * Display::kBytesPerRow + 89] ^= 1;
    EXPECT_EQ(changed_rows(shown, page), row.span) << row.rows_changed.size();
  }
}

}  // namespace
}  // namespace scr
