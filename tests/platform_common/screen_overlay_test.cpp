#include "platform/common/screen_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scr {
namespace {

TEST(ScreenOverlay, AMessageStaysTwoSeconds) {
  ScreenOverlay overlay;
  EXPECT_FALSE(overlay.message_until_us().has_value());
  EXPECT_TRUE(overlay.set_message("tone off", 1'000'000));
  EXPECT_EQ(overlay.message_until_us(), 3'000'000);
  EXPECT_FALSE(overlay.expire(2'999'999));
  // The same message again keeps it longer, with nothing new to draw.
  EXPECT_FALSE(overlay.set_message("tone off", 2'000'000));
  EXPECT_FALSE(overlay.expire(3'999'999));
  EXPECT_TRUE(overlay.expire(4'000'000));
  EXPECT_FALSE(overlay.message_until_us().has_value());
  EXPECT_TRUE(overlay.layout({1440, 1044}).empty());
}

// The band runs along the bottom of the window, the status above the message, its text as large
// as the window allows with a line of 80 still fitting, a long path cut onto further lines.
TEST(ScreenOverlay, TheBandAlongTheBottomReadableAtEverySize) {
  const std::string path =
      "screenshot written to /home/someone/Pictures/flight-displays/flyboard-20270103-201500.png";
  struct Case {
    PixelSize window;
    int scale;
    std::size_t lines;
  };
  for (const Case& c : {Case{{1440, 1044}, 2, 2}, Case{{1409, 1022}, 2, 3},
                        Case{{2880, 2088}, 4, 2}, Case{{800, 480}, 1, 2}, Case{{720, 522}, 1, 2},
                        Case{{623, 452}, 1, 3}, Case{{3840, 1000}, 2, 2}}) {
    ScreenOverlay overlay;
    overlay.set_status("paused, speed x2");
    overlay.set_message(path, 0);
    const std::vector<OverlayBox> boxes = overlay.layout(c.window);
    ASSERT_EQ(boxes.size(), 1u);
    const OverlayBox& band = boxes[0];
    EXPECT_EQ(band.scale, c.scale) << c.window.width;
    EXPECT_EQ(band.rect.x, 0);
    EXPECT_EQ(band.rect.width, c.window.width);
    EXPECT_EQ(band.rect.y + band.rect.height, c.window.height);
    ASSERT_EQ(band.lines.size(), c.lines) << c.window.width;
    EXPECT_EQ(band.lines[0], "paused, speed x2");
    std::string joined;
    for (std::size_t i = 1; i < band.lines.size(); ++i) {
      joined += band.lines[i];
      EXPECT_LE(static_cast<int>(band.lines[i].size()) * kGlyphWidth * band.scale, c.window.width)
          << band.lines[i];
    }
    EXPECT_EQ(joined, path);  // cut, nothing lost
  }
}

// The help in a box of its own in the middle, within the window, at a smaller scale where its
// lines are long, and only as many lines as fit.
TEST(ScreenOverlay, TheHelpFitsTheWindow) {
  std::string help = "Keys of PROBE:\n";
  for (int i = 0; i < 40; ++i) {
    help += "  Ctrl+" + std::to_string(i) + "                something, row " + std::to_string(i) +
            "\n";
  }
  for (const PixelSize window : {PixelSize{1440, 1044}, PixelSize{623, 452}}) {
    ScreenOverlay overlay;
    overlay.set_help(help);
    ASSERT_TRUE(overlay.help_shown());
    const std::vector<OverlayBox> boxes = overlay.layout(window);
    ASSERT_EQ(boxes.size(), 1u);
    const OverlayBox& box = boxes[0];
    EXPECT_EQ(box.scale, 1);
    EXPECT_GE(box.rect.x, 0);
    EXPECT_GE(box.rect.y, 0);
    EXPECT_LE(box.rect.x + box.rect.width, window.width);
    EXPECT_LE(box.rect.y + box.rect.height, window.height);
    EXPECT_EQ(box.lines.front(), "Keys of PROBE:");
    const std::size_t room = static_cast<std::size_t>((window.height - 8) / kGlyphHeight);
    EXPECT_EQ(box.lines.size(), std::min<std::size_t>(42, room)) << window.height;
  }
}

TEST(ScreenOverlay, DrawnAsDarkenedPictureAndLetters) {
  constexpr int kSide = 64;
  std::vector<uint32_t> pixels(kSide * kSide, 0xFFF0F0F0u);
  const OverlaySurface surface{pixels.data(), kSide * 4, {kSide, kSide}};
  const OverlayBox box{{0, 20, kSide, 30}, 1, {"HI"}};
  draw_overlay(surface, {box}, 0xFF00FF00u, 0xFF000000u);
  int letters = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint32_t p = pixels[static_cast<std::size_t>(y) * kSide + x];
      if (y < 20 || y >= 50) {
        ASSERT_EQ(p, 0xFFF0F0F0u) << x << "," << y;  // outside the box: the picture
      } else if (p == 0xFF00FF00u) {
        ++letters;
        ASSERT_TRUE(x >= 4 && x < 4 + 2 * kGlyphWidth && y >= 24 && y < 24 + kGlyphHeight);
      } else {
        ASSERT_EQ(p, 0xFF3C3C3Cu) << x << "," << y;  // a quarter as bright
      }
    }
  }
  EXPECT_GT(letters, 20);
}

}  // namespace
}  // namespace scr
