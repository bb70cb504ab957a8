// Frames written by the GIF writer read back by giflib: each frame's rectangle laid over the
// picture shows the page, also when pictures come back (their compressed data reused) and when
// a picture differs from one written before only in a pixel or in its rectangle.
#include "platform/files/gif_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/gif_image.h"

namespace {

using scr::Display;
using scr::PixelRect;

void set_pixel(Display::PageBits& page, int x, int y, bool lit) {
  uint8_t& byte = page[static_cast<std::size_t>(y * Display::kBytesPerRow + x / 8)];
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = lit ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

Display::PageBits pattern(unsigned seed) {
  Display::PageBits page{};
  for (std::size_t i = 0; i < page.size(); ++i) {
    page[i] = static_cast<uint8_t>((i * 2654435761u + seed * 40503u) >> 13);
  }
  return page;
}

struct Written {
  Display::PageBits page;
  PixelRect rect;
};

TEST(GifFileWriterTest, FramesShowThePagesAlsoWhenPicturesComeBack) {
  const PixelRect r{13, 20, 101, 37};  // edges inside bytes
  const Display::PageBits a = pattern(1), b = pattern(2);
  Display::PageBits b_outside = b;  // the same rectangle, other pixels beside it
  set_pixel(b_outside, r.x - 1, r.y, !((b[static_cast<std::size_t>(r.y * 90 + 1)] >> 3) & 1));
  Display::PageBits a_corner = a;  // one pixel inside the rectangle differs
  const int cx = r.x + r.width - 1, cy = r.y + r.height - 1;
  set_pixel(a_corner, cx, cy,
            !((a[static_cast<std::size_t>(cy * 90 + cx / 8)] >> (7 - cx % 8)) & 1));
  std::vector<Written> frames = {{Display::PageBits{}, {0, 0, 720, 348}},
                                 {a, r},
                                 {b, r},
                                 {a, r},
                                 {b_outside, r},
                                 {a_corner, r},
                                 {a, {r.x + 1, r.y, r.width, r.height}},
                                 {a, {0, 0, 1, 1}}};
  // More pictures than are kept, then the first again.
  for (unsigned seed = 3; seed < 10; ++seed) frames.push_back({pattern(seed), r});
  frames.push_back({a, r});

  for (const scr::GifPixels pixels : {scr::GifPixels::Window, scr::GifPixels::Screen}) {
    const scr::testing_support::TempFolder folder("gif_writer");
    const std::string path = folder.file("frames.gif");
    {
      scr::GifFileWriter writer(scr::open_output_file(path), pixels, 0x33FF66);
      for (const Written& w : frames) writer.write_frame(w.page, w.rect, 2);
      writer.finish();
    }
    const auto playback = scr::testing_support::read_gif(path);
    ASSERT_EQ(playback.frames.size(), frames.size());
    EXPECT_TRUE(playback.blocks_uniform);
    Display::PageBits shown{};
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Written& w = frames[i];
      for (int y = w.rect.y; y < w.rect.y + w.rect.height; ++y) {
        for (int x = w.rect.x; x < w.rect.x + w.rect.width; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * 90 + x / 8);
          set_pixel(shown, x, y, (w.page[at] >> (7 - x % 8)) & 1);
        }
      }
      const int scale_x = pixels == scr::GifPixels::Window ? 2 : 1;
      const int scale_y = pixels == scr::GifPixels::Window ? 3 : 1;
      const auto& f = playback.frames[i];
      EXPECT_EQ((PixelRect{f.x / scale_x, f.y / scale_y, f.width / scale_x, f.height / scale_y}),
                w.rect);
      EXPECT_TRUE(f.screen == std::vector<uint8_t>(shown.begin(), shown.end()));
    }
  }
}

}  // namespace
