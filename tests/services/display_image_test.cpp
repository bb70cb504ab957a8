// Capturing screen rectangles into ImageBuffers and placing them back with each action.
#include <gtest/gtest.h>

#include <functional>

#include "services/display.h"

namespace scr {
namespace {

// Fills a page with a fixed pseudo-random pattern, so shifted or misplaced bits show.
void scramble(Display& d, int page, uint32_t seed) {
  for (uint8_t& byte : d.bits_for_writing(page)) {
    // The unsigned product wraps modulo 2^32, which is well defined, so a seed gives the same page
    // on each run.
    seed = seed * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after very few steps.
    byte = static_cast<uint8_t>(seed >> 24);
  }
  d.touch(page);
}

// Reads a pixel straight from the buffer: 4 header bytes, then rows padded to whole bytes,
// leftmost pixel in the highest bit. At width 61 a row takes 8 bytes, so pixel (13, 2) is in byte
// 4 + 16 + 1 = 21, shifted down by 2. Nothing checks the range; x may run into the padding of its
// row.
bool image_bit(const ImageBuffer& image, int x, int y) {
  const int bytes = (image.width() + 7) / 8;
  return (image.bytes()[4 + y * bytes + x / 8] >> (7 - x % 8)) & 1;
}

struct Rect {
  int16_t x, y, w, h;
};
// The rectangles mix byte-aligned and unaligned left edges, widths that are not multiples of 8,
// the full screen, and some that end exactly on the last column or row.
const Rect kRects[] = {{0, 0, 1, 1},     {13, 7, 61, 49},   {8, 20, 16, 3}, {659, 299, 61, 49},
                       {0, 0, 720, 348}, {715, 100, 5, 10}, {3, 340, 9, 8}, {100, 50, 7, 1}};

TEST(DisplayImage, CaptureStoresTheHeaderAndPackedRows) {
  for (const Rect& r : kRects) {
    Display d;
    scramble(d, 0, 7);
    // The buffer is sized in 16-bit words. Halving drops an odd byte, so a word is added: a 1 x 1
    // image takes 4 + 1 = 5 bytes, and 2 words would be one byte short.
    ImageBuffer image(ImageBuffer::size_for(r.w, r.h) / 2 + 1);
    // Corners given bottom-right first: any order is accepted.
    d.capture_image(pt(r.x + r.w - 1, r.y + r.h - 1), pt(r.x, r.y), image);
    // The last point is the top-left corner, here also the second corner given.
    EXPECT_EQ(d.last_point(), (PixelXY{r.x, r.y}));
    ASSERT_EQ(image.width(), r.w);
    ASSERT_EQ(image.height(), r.h);
    const int bytes = (r.w + 7) / 8;
    for (int y = 0; y < r.h; ++y) {
      // Runs to the end of the last byte, not to the width, so that the padding is compared too.
      for (int x = 0; x < bytes * 8; ++x) {
        const bool expected = x < r.w && d.pixel(0, r.x + x, r.y + y);  // padding bits are 0
        ASSERT_EQ(image_bit(image, x, y), expected) << r.x << "," << r.y << " at " << x << "," << y;
      }
    }
  }
}

TEST(DisplayImage, RoundTripToAnotherPlaceAndAlignment) {
  for (const Rect& r : kRects) {
    Display d;
    scramble(d, 1, 99);
    // Captures read the active page, so page 1 is the source and page 0 stays blank for the
    // placing.
    d.set_pages(1, std::nullopt);
    ImageBuffer image(ImageBuffer::size_for(r.w, r.h) / 2 + 1);
    d.capture_image(pt(r.x, r.y), rel(r.w - 1, r.h - 1), image);
    d.set_pages(0, std::nullopt);
    // Adding 5 changes the bit alignment, and the modulo keeps the image on the screen. For x 659
    // and width 61, 664 % 660 gives 4; the full-screen image can only go to 0.
    const int16_t to_x = static_cast<int16_t>((r.x + 5) % (kWidth - r.w + 1));
    const int16_t to_y = static_cast<int16_t>((r.y + 3) % (kHeight - r.h + 1));
    d.place_image(pt(to_x, to_y), image, kActionCopy);
    EXPECT_EQ(d.last_point(), (PixelXY{to_x, to_y}));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= to_x && x < to_x + r.w && y >= to_y && y < to_y + r.h;
        // Outside the target the page must still be dark, so a spill of even one bit into a
        // neighbouring byte fails.
        const bool expected = inside && d.pixel(1, x - to_x + r.x, y - to_y + r.y);
        ASSERT_EQ(d.pixel(0, x, y), expected)
            << "rect " << r.x << "," << r.y << " at " << x << "," << y;
      }
    }
  }
}

// Each lambda states the rule for one pixel, taking the screen bit first and the image bit second.
TEST(DisplayImage, EachActionCombinesEveryPixelOfTheRectangle) {
  struct Case {
    int action;
    std::function<bool(bool, bool)> result;
  } cases[] = {{kActionOr, [](bool s, bool i) { return s || i; }},
               {kActionAnd, [](bool s, bool i) { return s && i; }},
               {kActionInvertedCopy, [](bool, bool i) { return !i; }},
               {kActionCopy, [](bool, bool i) { return i; }},
               {kActionXor, [](bool s, bool i) { return s != i; }}};
  const Rect at{13, 30, 61, 49};
  for (const Case& c : cases) {
    Display d;
    scramble(d, 1, 5);  // the image comes from page 1
    d.set_pages(1, std::nullopt);
    ImageBuffer image(2001);
    d.capture_image(pt(200, 100), rel(at.w - 1, at.h - 1), image);
    d.set_pages(0, std::nullopt);
    // A different seed from page 1 makes screen and image disagree in places, so all four bit
    // combinations occur.
    scramble(d, 0, 11);
    // The rule needs the old screen bits, which placing overwrites, so the display is copied
    // first.
    const Display before = d;
    d.place_image(pt(at.x, at.y), image, c.action);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= at.x && x < at.x + at.w && y >= at.y && y < at.y + at.h;
        const bool screen = before.pixel(0, x, y);
        const bool expected =
            inside ? c.result(screen, image_bit(image, x - at.x, y - at.y)) : screen;
        ASSERT_EQ(d.pixel(0, x, y), expected) << "action " << c.action << " at " << x << "," << y;
      }
    }
  }
}

// Works because (s ^ i) ^ i = s for each bit. The target column 301 has another bit alignment than
// the source column 100.
TEST(DisplayImage, ExclusiveOrTwiceRestoresTheScreen) {
  Display d;
  scramble(d, 0, 3);
  ImageBuffer image(2001);
  d.capture_image(pt(100, 100), pt(160, 148), image);
  scramble(d, 0, 4);
  const Display::PageBits before = d.bits(0);
  d.place_image(pt(301, 77), image, kActionXor);
  // Without this check, a call that drew nothing would pass the comparison below.
  EXPECT_NE(d.bits(0), before);
  d.place_image(pt(301, 77), image, kActionXor);
  EXPECT_EQ(d.bits(0), before);
}

// Runs the call and requires a refusal that names the given operation; another kind of exception
// is not caught here and fails the test.
void expect_fails(const std::function<void()>& call, const char* place) {
  try {
    call();
    ADD_FAILURE() << "no failure in " << place;
  } catch (const IllegalFunctionCall& e) {
    EXPECT_EQ(e.place(), place);
  }
}

TEST(DisplayImage, CaptureRejectsOffScreenRectanglesAndSmallBuffers) {
  Display d;
  ImageBuffer exact(ImageBuffer::size_for(61, 49) / 2);  // 396 bytes, 198 words
  d.capture_image(pt(30, 30), rel(60, 48), exact);
  // One word less than the exact size, 394 bytes for an image of 396, must already be refused.
  ImageBuffer small(ImageBuffer::size_for(61, 49) / 2 - 1);
  expect_fails([&] { d.capture_image(pt(30, 30), rel(60, 48), small); }, "capture_image");
  // The last pair spans 6 + 32768 + 1 = 32775 rows, more than a signed 16-bit height can hold.
  for (auto [a, b] : {std::pair{pt(-1, 0), pt(10, 10)},
                      {pt(0, 0), pt(720, 10)},
                      {pt(0, 340), pt(10, 348)},
                      {pt(5, -32768), pt(6, 6)}}) {
    expect_fails([&, a = a, b = b] { d.capture_image(a, b, exact); }, "capture_image");
  }
}

TEST(DisplayImage, PlaceRejectsOffScreenImagesCorruptHeadersAndBadActions) {
  Display d;
  ImageBuffer image(2001);
  d.capture_image(pt(0, 0), pt(60, 48), image);
  d.place_image(pt(659, 299), image, kActionCopy);  // touches the bottom-right corner exactly
  // The first two points are one pixel too far, as 660 + 61 = 721 and 300 + 49 = 349. At 32767 the
  // far edge no longer fits in 16 bits, so the sum has to be made wider.
  for (Point p : {pt(660, 0), pt(0, 300), pt(-1, 0), pt(0, -1), pt(32767, 32767)})
    expect_fails([&] { d.place_image(p, image, kActionCopy); }, "place_image");
  // The image fits at (0, 0), so only the action can cause the refusal.
  for (int action : {-1, 5})
    expect_fails([&] { d.place_image(pt(0, 0), image, action); }, "place_image");

  // A header claiming more rows than the buffer holds must not be read past its end.
  ImageBuffer corrupt(10);
  // Byte 0 is the low byte of the width and byte 2 that of the height.
  corrupt.bytes()[0] = 64;  // 64 x 2 needs 4 + 16 bytes; the buffer has 20 - fits
  corrupt.bytes()[2] = 3;   // 64 x 3 needs 28
  expect_fails([&] { d.place_image(pt(0, 0), corrupt, kActionOr); }, "place_image");
  // One word is 2 bytes, less than the 4-byte header itself.
  ImageBuffer tiny(1);
  expect_fails([&] { d.place_image(pt(0, 0), tiny, kActionOr); }, "place_image");
}

}  // namespace
}  // namespace scr
