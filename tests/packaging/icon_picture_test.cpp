#include "packaging/icons/icon_picture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using scr::Display;

// Every other screen column lit: half the device pixels under any box two columns wide.
Display::PageBits stripes() {
  Display::PageBits page{};
  page.fill(0xAA);
  return page;
}

TEST(IconPicture, AveragesTheLitShareOnTheSrgbCurve) {
  struct Case {
    Display::PageBits page;
    icons::Crop crop;
    int size;
    uint8_t level;
  };
  Display::PageBits all{};
  all.fill(0xFF);
  const Case cases[] = {
      {Display::PageBits{}, {0, 0, 256}, 64, 0},
      {all, {100, 200, 512}, 32, 255},
      {stripes(), {0, 0, 256}, 64, 188},  // half the light: sRGB 188
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> grey = icons::icon_grey(c.page, c.crop, c.size);
    ASSERT_EQ(grey.size(), static_cast<std::size_t>(c.size * c.size));
    for (const uint8_t level : grey) ASSERT_EQ(level, c.level) << c.size;
  }
}

// A crop smaller than the icon is grown crisp: a screen pixel is two device pixels across, each
// grown to two icon pixels, so the stripes come as four lit and four dark icon pixels.
TEST(IconPicture, GrowsSmallCropsWithoutBlur) {
  const std::vector<uint8_t> grey = icons::icon_grey(stripes(), {0, 0, 128}, 256);
  ASSERT_EQ(grey.size(), 256u * 256);
  for (int x = 0; x < 256; ++x) {
    ASSERT_EQ(grey[static_cast<std::size_t>(255 * 256 + x)], x % 8 < 4 ? 255 : 0) << x;
  }
}

TEST(IconPicture, RefusesCropsOutsideThePictureOrOfTheWrongSide) {
  const Display::PageBits page{};
  EXPECT_THROW(icons::icon_grey(page, {1300, 0, 256}, 64), std::invalid_argument);
  EXPECT_THROW(icons::icon_grey(page, {0, 900, 256}, 64), std::invalid_argument);
  EXPECT_THROW(icons::icon_grey(page, {-1, 0, 256}, 64), std::invalid_argument);
  EXPECT_THROW(icons::icon_grey(page, {0, 0, 300}, 64), std::invalid_argument);
  EXPECT_THROW(icons::icon_grey(page, {0, 0, 256}, 0), std::invalid_argument);
}

}  // namespace
