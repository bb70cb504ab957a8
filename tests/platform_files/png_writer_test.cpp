/*
 * Writes one page of bits to a PNG and reads it back to compare every pixel, then checks that a
 * failed write throws an error whose text holds the path.
 */
#include "platform/files/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/support/png_image.h"

namespace scr {
namespace {

using testing_support::read_png;

TEST(WritePagePng, EveryPixelComesBackLitWhiteOrDarkBlack) {
  Display::PageBits page{};
  // A pattern that differs in every bit position and row: a diagonal, both corners, a full row.
  auto light = [&](int x, int y) {
    // Eight pixels share a byte, the leftmost in the top bit: x = 13 sets 0x80 >> 5 = 0x04 in byte
    // 1 of its row.
    page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int i = 0; i < kHeight; ++i) light((i * 7) % kWidth, i);
  light(0, 0);
  light(kWidth - 1, kHeight - 1);
  for (int x = 0; x < kWidth; ++x) light(x, 200);

  const std::string path = ::testing::TempDir() + "/write_page_png.png";
  write_page_png(page, path);
  const auto image = read_png(path);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  int mismatches = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool lit =
          page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] & (0x80 >> (x % 8));
      // A set bit needs lit() and a clear bit needs dark(), so a pixel that is neither counts as a
      // mismatch in both cases.
      if (lit ? !image.lit(x, y) : !image.dark(x, y)) ++mismatches;
    }
  }
  std::remove(path.c_str());
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(image.lit(5, 200));
  // The diagonal lights x = 201 * 7 % 720 = 687 in this row, so x = 5 stays dark.
  EXPECT_TRUE(image.dark(5, 201));
}

TEST(WritePagePng, AFileThatCannotBeWrittenThrowsNamingIt) {
  const std::string path = ::testing::TempDir() + "/no such dir/x.png";
  try {
    write_page_png(Display::PageBits{}, path);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace scr
