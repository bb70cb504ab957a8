// Pages encoded as sixel and decoded again by libsixel give back the picture at its scale.
#include "platform/terminal/sixel_encoder.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/platform_terminal/terminal_picture.h"

namespace scr {
namespace {

using testing_support::decode_sixel;
using testing_support::expected_picture;
using testing_support::IndexImage;

// Random pixels, with long lit and dark runs as the programs draw them.
Display::PageBits test_page(unsigned seed) {
  Display::PageBits page{};
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const unsigned kind = random() % 4;
    page[i] = kind == 0 ? 0x00 : kind == 1 ? 0xFF : static_cast<uint8_t>(random());
  }
  return page;
}

IndexImage crop(const IndexImage& image, PixelRect rect) {
  IndexImage out{rect.width, rect.height, {}};
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) out.pixels.push_back(image.at(x, y));
  }
  return out;
}

void expect_same(const IndexImage& got, const IndexImage& want) {
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      ASSERT_EQ(got.at(x, y), want.at(x, y)) << "at " << x << "," << y;
    }
  }
}

TEST(SixelEncoder, WholePicturesDecodeToThePageAtTheirScale) {
  const Display::PageBits page = test_page(1);
  // 2 x 3 and 4 x 6 device pixels per screen pixel, fitted sizes below and between them.
  for (const PixelSize size : {PixelSize{1440, 1044}, PixelSize{2880, 2088}, PixelSize{720, 522},
                               PixelSize{1200, 870}, PixelSize{333, 241}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    const ScaleMap map(PixelRect{0, 0, size.width, size.height});
    std::string out;
    append_sixel(page, map, {0, 0, size.width, size.height}, {}, out);
    expect_same(decode_sixel(out), expected_picture(page, map));
  }
}

TEST(SixelEncoder, RegionsDecodeToThatPartOfThePicture) {
  const Display::PageBits page = test_page(2);
  const ScaleMap map(PixelRect{18, 26, 1440, 1044});  // where it sits does not matter
  const IndexImage whole = expected_picture(page, map);
  struct Row {
    PixelRect region, shown;
  };
  for (const Row& row : {
           Row{{0, 0, 9, 22}, {0, 0, 9, 22}},                  // one cell
           Row{{13, 7, 101, 35}, {13, 7, 101, 35}},            // height not a multiple of six
           Row{{1400, 1000, 100, 100}, {1400, 1000, 40, 44}},  // clipped at the corner
           Row{{-20, -5, 40, 11}, {0, 0, 20, 6}},              // clipped at the top-left
       }) {
    SCOPED_TRACE(::testing::PrintToString(row.region));
    std::string out;
    append_sixel(page, map, row.region, {}, out);
    expect_same(decode_sixel(out), crop(whole, row.shown));
  }
}

TEST(SixelEncoder, NothingForARegionOutsideThePicture) {
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  for (const PixelRect region : {PixelRect{1440, 0, 10, 10}, PixelRect{0, 1044, 10, 10},
                                 PixelRect{5, 5, 0, 10}, PixelRect{-10, 0, 10, 10}}) {
    std::string out;
    append_sixel(test_page(3), map, region, {}, out);
    EXPECT_EQ(out, "") << ::testing::PrintToString(region);
  }
}

TEST(SixelEncoder, RegistersAreTheDarkAndPhosphorColours) {
  Display::PageBits page{};
  page[0] = 0x80;
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  std::string out;
  append_sixel(page, map, {0, 0, 4, 6}, {0x000000, 0xFFB000}, out);
  EXPECT_NE(out.find("#0;2;0;0;0"), std::string::npos) << out;
  EXPECT_NE(out.find("#1;2;100;69;0"), std::string::npos) << out;
}

TEST(SixelEncoder, RunsAreCodedAsRepeats) {
  // A blank page: one repeat per band for the dark pass and none for the lit one.
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  std::string out;
  append_sixel(Display::PageBits{}, map, {0, 0, 1440, 1044}, {}, out);
  EXPECT_LT(out.size(), 174u * 12u + 64u);
}

}  // namespace
}  // namespace scr
