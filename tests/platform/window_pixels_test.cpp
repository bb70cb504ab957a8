#include "window_pixels.h"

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

}  // namespace
}  // namespace scr
