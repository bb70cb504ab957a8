#include "packaging/icons/icon_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "tests/support/png_image.h"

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

// The picture sits on a dark square with rounded corners, clear outside it, inside a dim rim
// two pixels wide at 64.
TEST(IconPicture, FramesThePictureOnADarkRoundedSquare) {
  Display::PageBits all{};
  all.fill(0xFF);
  struct Case {
    const char* where;
    const Display::PageBits* page;
    int x, y;
    uint8_t alpha, grey;
  };
  const Display::PageBits dark{};
  const Case cases[] = {
      {"a corner, outside the rounding", &dark, 0, 0, 0, 0},
      {"the other corner", &all, 63, 63, 0, 0},
      {"the middle of the top edge: rim", &dark, 32, 0, 255, 64},
      {"the rim over a lit picture", &all, 32, 1, 255, 64},
      {"inside the rim, dark", &dark, 32, 2, 255, 0},
      {"inside the rim, lit", &all, 2, 32, 255, 255},
      {"the middle, dark", &dark, 32, 32, 255, 0},
      {"the middle, lit", &all, 32, 32, 255, 255},
  };
  for (const Case& c : cases) {
    const icons::FramedIcon icon = icons::framed_icon(*c.page, {0, 0, 256}, 64);
    ASSERT_EQ(icon.grey.size(), 64u * 64);
    ASSERT_EQ(icon.alpha.size(), 64u * 64);
    const std::size_t i = static_cast<std::size_t>(c.y) * 64 + c.x;
    EXPECT_EQ(icon.alpha[i], c.alpha) << c.where;
    EXPECT_EQ(icon.grey[i], c.grey) << c.where;
  }
  // The rounding is smooth: along the diagonal into a corner opacity rises through part-covered
  // pixels, never falling back.
  const icons::FramedIcon icon = icons::framed_icon(dark, {0, 0, 256}, 64);
  int partly = 0;
  for (int d = 1; d < 12; ++d) {
    const uint8_t before = icon.alpha[static_cast<std::size_t>(d - 1) * 65];
    const uint8_t here = icon.alpha[static_cast<std::size_t>(d) * 65];
    EXPECT_GE(here, before) << d;
    partly += here > 0 && here < 255;
  }
  EXPECT_GT(partly, 0);
}

// What the build drew: at 32 pixels each program's mark is bold enough to read, lit pixels and not
// only grey ones, on its own dark square, and no two programs' icons are alike.
TEST(ProgramIcons, EachMarkReadsAt32Pixels) {
  const std::array<std::string, 3> programs{"flyboard", "wayplot5", "glidevue"};
  std::array<scr::testing_support::ArgbImage, 3> icons32;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    SCOPED_TRACE(programs[p]);
    for (const int size : {32, 64, 128, 256, 512}) {
      const auto icon = scr::testing_support::read_png_argb(
          std::string(ICON_DIR) + "/" + programs[p] + "-" + std::to_string(size) + ".png");
      ASSERT_EQ(icon.width, size);
      ASSERT_EQ(icon.height, size);
      for (const auto& [x, y] :
           {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(icon.at(x, y) >> 24, 0u) << size << ": corner " << x << "," << y;
      }
      EXPECT_EQ(icon.at(size / 2, size / 2) >> 24, 0xFFu) << size;
      if (size == 32) icons32[p] = icon;
    }
    int bright = 0;
    for (const uint32_t argb : icons32[p].argb) {
      bright += (argb >> 24) == 0xFF && ((argb >> 8) & 0xFF) >= 200;
    }
    // Some 5 % of the icon fully lit; a thin line or a speck has none.
    EXPECT_GE(bright, 48);
  }
  EXPECT_NE(icons32[0].argb, icons32[1].argb);
  EXPECT_NE(icons32[0].argb, icons32[2].argb);
  EXPECT_NE(icons32[1].argb, icons32[2].argb);
}

}  // namespace
