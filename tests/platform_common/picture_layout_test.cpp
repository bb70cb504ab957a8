#include "platform/common/picture_layout.h"

#include <gtest/gtest.h>

#include "platform/common/picture_pixels.h"

namespace scr {

void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

// Above the largest --scale takes (8), a scale counts as that.
TEST(WindowLayout, PictureSizeIsScaleAcrossAndOneAndAHalfScaleDown) {
  struct Row {
    int scale;
    PixelSize size;
  };
  for (const Row& row :
       {Row{2, {1440, 1044}}, Row{1, {720, 522}}, Row{3, {2160, 1566}}, Row{8, {5760, 4176}},
        Row{0, {720, 522}}, Row{-5, {720, 522}}, Row{9, {5760, 4176}}, Row{1000, {5760, 4176}}}) {
    EXPECT_EQ(picture_size(row.scale), row.size) << "scale " << row.scale;
  }
}

TEST(WindowLayout, ShrinksToFitKeepingTheAspect) {
  struct Row {
    PixelSize wanted, available, fitted;
  };
  for (const Row& row : {
           Row{{1440, 1044}, {1904, 1152}, {1440, 1044}},  // fits: unchanged, never grown
           Row{{1440, 1044}, {1264, 752}, {1037, 752}},    // a laptop screen: height decides
           Row{{1440, 1044}, {1000, 2000}, {1000, 725}},   // a tall screen: width decides
           Row{{1440, 1044}, {0, -3}, {1, 1}},             // nonsense bounds still give a size
       }) {
    EXPECT_EQ(shrink_to_fit(row.wanted, row.available), row.fitted)
        << row.available.width << "x" << row.available.height;
  }
}

// The window and its frame always fit the usable area (no window manager shrinks it), at the
// size asked for where that fits and otherwise as large as fits.
TEST(WindowLayout, WindowFitsTheUsableAreaWithItsFrame) {
  constexpr FrameBorders kOpenbox{.top = 23, .left = 1, .bottom = 5, .right = 1};
  constexpr FrameBorders kNone{};
  struct Row {
    std::optional<int> scale;
    PixelRect usable;
    FrameBorders frame;
    PixelRect window;
  };
  for (const Row& row : {
           // 1920 x 1080 with a 30-pixel panel at the top: 1044 rows do not fit under the frame.
           Row{std::nullopt, {0, 30, 1920, 1050}, kOpenbox, {255, 53, 1409, 1022}},
           // Without a panel or a frame they do.
           Row{std::nullopt, {0, 0, 1920, 1080}, kNone, {240, 18, 1440, 1044}},
           Row{std::nullopt, {0, 0, 2560, 1440}, kOpenbox, {560, 207, 1440, 1044}},
           Row{std::nullopt, {0, 0, 1366, 768}, kOpenbox, {173, 23, 1020, 740}},
           Row{std::nullopt, {0, 0, 800, 480}, kOpenbox, {88, 23, 623, 452}},
           // --scale is an upper bound: the largest size up to it that fits.
           Row{3, {0, 0, 2560, 1440}, kOpenbox, {306, 23, 1947, 1412}},
           Row{3, {0, 0, 3840, 2160}, kOpenbox, {840, 306, 2160, 1566}},
           Row{1, {0, 0, 1920, 1080}, kOpenbox, {600, 288, 720, 522}},
           Row{1, {0, 0, 800, 480}, kOpenbox, {88, 23, 623, 452}},
           // A second display to the right: placed on it.
           Row{std::nullopt, {1920, 0, 1920, 1200}, kNone, {2160, 78, 1440, 1044}},
           // A frame larger than the display still leaves a window.
           Row{std::nullopt, {0, 0, 100, 100}, {200, 0, 0, 0}, {49, 200, 1, 1}},
       }) {
    const PixelRect got = window_rect(row.scale, row.usable, row.frame);
    EXPECT_EQ(got, row.window) << row.usable.width << "x" << row.usable.height;
    if (row.usable.width > 100) {
      EXPECT_GE(got.x - row.frame.left, row.usable.x);
      EXPECT_GE(got.y - row.frame.top, row.usable.y);
      EXPECT_LE(got.x + got.width + row.frame.right, row.usable.x + row.usable.width);
      EXPECT_LE(got.y + got.height + row.frame.bottom, row.usable.y + row.usable.height);
    }
  }
}

TEST(WindowLayout, PictureIsCentredOnBlackWithItsAspect) {
  struct Row {
    PixelSize output;
    PixelRect rect;
  };
  for (const Row& row : {
           Row{{1440, 1044}, {0, 0, 1440, 1044}},
           Row{{2000, 1044}, {280, 0, 1440, 1044}},  // wide: bars left and right
           Row{{1440, 2000}, {0, 478, 1440, 1044}},  // tall: bars above and below
           Row{{1920, 1200}, {132, 0, 1655, 1200}},  // full screen on 1920 x 1200
           Row{{720, 522}, {0, 0, 720, 522}}, Row{{0, 0}, {0, 0, 0, 0}},  // minimised
       }) {
    EXPECT_EQ(picture_rect(row.output), row.rect) << row.output.width << "x" << row.output.height;
  }
}

TEST(WindowLayout, IntegerScalingTakesTheLargestTwoByThreeMultipleThatFits) {
  struct Row {
    PixelSize output;
    PixelRect integer, fit;
  };
  for (const Row& row : {
           Row{{1440, 1044}, {0, 0, 1440, 1044}, {0, 0, 1440, 1044}},
           Row{{1920, 1200}, {240, 78, 1440, 1044}, {132, 0, 1655, 1200}},
           Row{{2880, 2088}, {0, 0, 2880, 2088}, {0, 0, 2880, 2088}},
           Row{{3840, 2160}, {480, 36, 2880, 2088}, {430, 0, 2979, 2160}},
           Row{{2879, 2200}, {719, 578, 1440, 1044}, {0, 56, 2879, 2087}},
           // Not even 2 x 3 fits: fitted at the aspect, as the fit mode does.
           Row{{1439, 1044}, {0, 0, 1439, 1043}, {0, 0, 1439, 1043}},
           Row{{1000, 700}, {17, 0, 966, 700}, {17, 0, 966, 700}},
           Row{{0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       }) {
    EXPECT_EQ(picture_rect(row.output, Scaling::Integer), row.integer)
        << row.output.width << "x" << row.output.height;
    EXPECT_EQ(picture_rect(row.output, Scaling::Fit), row.fit)
        << row.output.width << "x" << row.output.height;
  }
}

// Integer scaling in windows and full screens of several sizes: every screen column covers the
// same number of device columns and every screen row the same number of device rows, so one-pixel
// lines all have one width.
TEST(WindowLayout, IntegerScalingGivesEveryLineOneWidth) {
  for (const PixelSize output :
       {PixelSize{1440, 1044}, PixelSize{1920, 1200}, PixelSize{2560, 1440}, PixelSize{2000, 2100},
        PixelSize{3840, 2160}, PixelSize{5120, 3200}}) {
    const PixelRect rect = picture_rect(output, Scaling::Integer);
    ASSERT_EQ(rect.width % kWidth, 0) << output.width << "x" << output.height;
    const int k = rect.width / (2 * kWidth);
    EXPECT_EQ(rect.height, 3 * kHeight * k);
    const ScaleMap map(rect);
    for (int x = 0; x < rect.width; ++x) {
      ASSERT_EQ(map.source_column(x), x / (2 * k)) << output.width << "x" << output.height;
    }
    for (int row = 0; row < kHeight; ++row) {
      ASSERT_EQ(map.first_output_row(row + 1) - map.first_output_row(row), 3 * k)
          << output.width << "x" << output.height << " row " << row;
    }
  }
}

// --scale N gives a window of 720N x 522N; an N too large for the desktop is lowered.
TEST(WindowLayout, ScaleIsLoweredToTheLargestThatFitsTheDesktop) {
  struct Row {
    int scale;
    PixelSize room;
    int fits;
  };
  for (const Row& row : {
           Row{2, {1904, 1152}, 2},  // 1920 x 1200 less the frame
           Row{3, {1904, 1152}, 2},
           Row{8, {3824, 2112}, 4},  // 3840 x 2160
           Row{2, {1904, 1032}, 1},  // 1920 x 1080: 1044 rows do not fit
           Row{1, {640, 400}, 1},    // nothing fits: the smallest window
           Row{5, {3600, 2610}, 5},  // exactly
           Row{99, {99999, 99999}, kMaxScale},
       }) {
    EXPECT_EQ(scale_that_fits(row.scale, row.room), row.fits)
        << row.scale << " in " << row.room.width << "x" << row.room.height;
  }
}

TEST(WindowLayout, PhosphorsAreOpaqueAndDistinct) {
  const uint32_t white = phosphor_colour(Phosphor::White);
  const uint32_t amber = phosphor_colour(Phosphor::Amber);
  const uint32_t green = phosphor_colour(Phosphor::Green);
  for (uint32_t colour : {white, amber, green, kDarkColour}) EXPECT_EQ(colour >> 24, 0xFFu);
  EXPECT_NE(white, amber);
  EXPECT_NE(amber, green);
  // Amber is red and green without blue; green is mostly green.
  EXPECT_GT((amber >> 16) & 0xFF, (amber >> 8) & 0xFF);
  EXPECT_LT(amber & 0xFF, 0x20u);
  EXPECT_GT((green >> 8) & 0xFF, (green >> 16) & 0xFF);
}

}  // namespace
}  // namespace scr
