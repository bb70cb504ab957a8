// Which frames a screen recording takes, their rectangles and their delays, with a writer that
// keeps them in memory.
#include "recording/screen_recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "recording/frame_timing.h"
#include "services/display.h"

namespace scr {
namespace {

struct Frame {
  PixelRect rect;
  int delay_cs;
  Display::PageBits picture;  // the frames so far laid over each other
};

class MemoryWriter final : public FrameWriter {
 public:
  void write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) override {
    EXPECT_FALSE(finished);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        const std::size_t byte = static_cast<std::size_t>(y * Display::kBytesPerRow + x / 8);
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        composite[byte] = static_cast<uint8_t>((composite[byte] & ~bit) | (page[byte] & bit));
      }
    }
    frames.push_back({rect, delay_cs, composite});
  }
  void finish() override { finished = true; }

  std::vector<Frame> frames;
  Display::PageBits composite{};
  bool finished = false;
};

int64_t total_cs(const MemoryWriter& w) {
  int64_t sum = 0;
  for (const Frame& f : w.frames) sum += f.delay_cs;
  return sum;
}

void light(Display& d, int x, int y) {
  d.set_pixel(pt(static_cast<int16_t>(x), static_cast<int16_t>(y)), kForeground);
}

using frame_timing::boundary_us;

TEST(ChangedRect, IsTheSmallestRectangleAroundEveryDifference) {
  Display::PageBits a{}, b{};
  EXPECT_EQ(changed_rect(a, b), PixelRect{});
  auto set = [](Display::PageBits& p, int x, int y) {
    p[static_cast<std::size_t>(y * Display::kBytesPerRow + x / 8)] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
  };
  set(b, 5, 7);
  EXPECT_EQ(changed_rect(a, b), (PixelRect{5, 7, 1, 1}));
  set(b, 719, 347);
  set(b, 0, 100);
  EXPECT_EQ(changed_rect(a, b), (PixelRect{0, 7, 720, 341}));
  // Within one byte: the differing bits decide, not the byte.
  Display::PageBits c{}, d{};
  set(c, 9, 3);
  set(d, 14, 3);
  EXPECT_EQ(changed_rect(c, d), (PixelRect{9, 3, 6, 1}));
}

TEST(ScreenRecorder, AStillScreenIsOneFrameLastingTheWholeRun) {
  Display display;
  light(display, 10, 10);
  MemoryWriter writer;
  ScreenRecorder recorder(writer);
  for (int64_t t = 1'000; t <= 5'000'000; t += 28'000) recorder.time_passed(display, t);
  recorder.finish(display, 5'000'000);
  ASSERT_EQ(writer.frames.size(), 1u);
  EXPECT_EQ(writer.frames[0].rect, (PixelRect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(writer.frames[0].delay_cs, 500);
  EXPECT_EQ(writer.frames[0].picture, display.bits(0));
  EXPECT_TRUE(writer.finished);
}

TEST(ScreenRecorder, AChangeIsTakenAtTheBoundaryThatFirstShowsItWithOnlyItsRectangle) {
  Display display;
  MemoryWriter writer;
  ScreenRecorder recorder(writer);
  recorder.time_passed(display, 40'000);  // frame at 0; boundaries 1, 2 show the same
  light(display, 100, 50);
  light(display, 103, 52);
  recorder.time_passed(display, 50'000);  // boundary 3 shows the change
  recorder.time_passed(display, 90'000);
  recorder.finish(display, 90'000);
  ASSERT_EQ(writer.frames.size(), 2u);
  EXPECT_EQ(writer.frames[0].delay_cs, 5);  // 0 to 50 ms
  EXPECT_EQ(writer.frames[1].rect, (PixelRect{100, 50, 4, 3}));
  EXPECT_EQ(writer.frames[1].delay_cs, 4);  // 50 to 90 ms
  EXPECT_EQ(writer.frames[1].picture, display.bits(0));
}

// Pages flipped at every boundary: a change 16.7 ms after the last frame waits for the next
// boundary, so frames come at most 50 a second and each shows what the screen showed then.
TEST(ScreenRecorder, AChangeSoonerThan20MsAfterTheLastFrameWaitsForTheNextBoundary) {
  Display display;
  display.set_pages(1, std::nullopt);
  light(display, 1, 1);  // page 1 differs from page 0
  MemoryWriter writer;
  ScreenRecorder recorder(writer);
  std::vector<int> shown;
  for (int64_t k = 0; k < 12; ++k) {
    display.set_pages(std::nullopt, static_cast<int>(k % 2));
    shown.push_back(display.visible_page());
    // The program waits from this boundary to the next one.
    recorder.time_passed(display, boundary_us(k + 1) - 1);
  }
  recorder.finish(display, boundary_us(12));
  // Frames at boundaries 0 (page 0), 3 (page 1), 6 (page 0), 9 (page 1): the boundary after a
  // frame is too soon, the one after that shows the page of the last frame again.
  ASSERT_EQ(writer.frames.size(), 4u);
  for (std::size_t i = 0; i < writer.frames.size(); ++i) {
    EXPECT_EQ(writer.frames[i].picture, display.bits(static_cast<int>(i % 2))) << i;
    EXPECT_EQ(writer.frames[i].delay_cs, 5) << i;
  }
  EXPECT_EQ(total_cs(writer), 20);
}

// The picture the run ends with is always the last frame, though no boundary showed it: at the
// last boundary, or a gap before the end; with no room for that, in place of the frame before.
// Taken at the very end, it lasts the shortest delay a browser shows, past the end.
TEST(ScreenRecorder, TheLastPictureIsTheLastFrameWhereverTheRunEnds) {
  struct Case {
    int64_t change_us, end_us;
    std::vector<int> delays_cs;
  } cases[] = {
      {99'999, 100'000, {10, 2}},  // taken at boundary 6, the very end: lasts the shortest delay
      {90'000, 95'000, {8, 2}},    // after boundary 5 (83.3 ms): a gap before the end
      {60'000, 110'000, {7, 4}},   // boundary 4 (66.7 ms) shows it, as any change
      {10'000, 30'000, {3}},       // within two gaps of the frame at 0: in its place
      {25'000, 30'000, {3}},       // one boundary too soon after the frame at 0: in its place
  };
  for (const Case& c : cases) {
    Display display;
    MemoryWriter writer;
    ScreenRecorder recorder(writer);
    recorder.time_passed(display, c.change_us - 1);
    light(display, 3, 3);
    light(display, 9, 5);
    recorder.time_passed(display, c.change_us);
    recorder.finish(display, c.end_us);
    std::vector<int> delays;
    for (const Frame& f : writer.frames) delays.push_back(f.delay_cs);
    EXPECT_EQ(delays, c.delays_cs) << c.change_us << " " << c.end_us;
    ASSERT_FALSE(writer.frames.empty());
    EXPECT_EQ(writer.frames.back().picture, display.bits(0)) << c.change_us << " " << c.end_us;
  }
}

TEST(ScreenRecorder, AStillPictureLongerThanOneGifDelayIsSplitIntoUnchangedFrames) {
  Display display;
  MemoryWriter writer;
  ScreenRecorder recorder(writer);
  const int64_t hour = 3'600'000'000;
  recorder.time_passed(display, hour);
  recorder.finish(display, hour);
  ASSERT_EQ(writer.frames.size(), 6u);  // 360000 hundredths in parts of at most 65535
  EXPECT_EQ(total_cs(writer), 360'000);
  for (std::size_t i = 1; i < writer.frames.size(); ++i) {
    EXPECT_EQ(writer.frames[i].rect, (PixelRect{0, 0, 1, 1}));
    EXPECT_GE(writer.frames[i].delay_cs, 2);
    EXPECT_LE(writer.frames[i].delay_cs, 65'535);
  }
}

TEST(ScreenRecorder, WithoutAStartItBeginsWhereTimeFirstPasses) {
  Display display;
  MemoryWriter writer;
  ScreenRecorder recorder(writer, std::nullopt);
  recorder.time_passed(display, 1'000'000);  // boundary 60 is exactly here
  light(display, 7, 7);
  recorder.time_passed(display, 1'200'000);  // taken at 1033.3 ms, 1016.7 being too soon
  recorder.finish(display, 1'500'000);
  ASSERT_EQ(writer.frames.size(), 2u);
  EXPECT_EQ(writer.frames[0].delay_cs, 3);
  EXPECT_EQ(writer.frames[1].delay_cs, 47);  // to 1500 ms: the sum is the recording's length
}

class FailingWriter final : public FrameWriter {
 public:
  void write_frame(const Display::PageBits&, PixelRect, int) override {
    throw std::runtime_error("disk full");
  }
  void finish() override {}
};

TEST(ScreenRecorder, AWriterThatFailsSaysSoToTheCaller) {
  Display display;
  FailingWriter writer;
  ScreenRecorder recorder(writer);
  recorder.time_passed(display, 10'000);
  light(display, 1, 1);
  EXPECT_THROW(recorder.time_passed(display, 40'000), std::runtime_error);
}

}  // namespace
}  // namespace scr
