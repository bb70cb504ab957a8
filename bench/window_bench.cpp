// Cost of turning the visible page into the window's texture pixels, done once per repaint.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_painter.h"
#include "platform/common/picture_pixels.h"

namespace {

// Times the steps between a page of one-bit pixels and the 32-bit pixels of a window: building the
// lookup table, converting a page at its own size, painting it scaled, and finding the rows that
// differ between two pages. The table is made once outside the two painting loops, so its cost is
// measured only by its own benchmark. Pages come from generators with fixed seeds, so each run
// converts the same bits.
void BM_PageToPixels(benchmark::State& state) {
  scr::Display::PageBits page{};
  std::mt19937 random(1);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  const scr::PixelLut lut =
      scr::make_pixel_lut(scr::phosphor_colour(scr::Phosphor::Amber), scr::kDarkColour);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(scr::kWidth) * scr::kHeight);
  for (auto _ : state) {
    // The last argument is the length of a row in bytes, not pixels: 720 pixels of 4 bytes make
    // 2880.
    scr::page_to_pixels(page, lut, pixels.data(), scr::kWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(pixels.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PageToPixels)->Unit(benchmark::kMicrosecond);

// A whole repaint of the default 1440 x 1044 window (resizes and exposes).
void BM_PaintScaledWholeWindow(benchmark::State& state) {
  scr::Display::PageBits page{};
  std::mt19937 random(2);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  const scr::PixelLut lut = scr::make_pixel_lut(0xFFFFFFFFu, scr::kDarkColour);
  const scr::ScaleMap map(scr::picture_rect(scr::picture_size(scr::kDefaultScale)));
  // Sized by hand for the picture at kDefaultScale; the buffer and the 1440 * 4 row length below
  // must change together with that scale, or the painting no longer fits them.
  std::vector<uint32_t> pixels(1440u * 1044u);
  for (auto _ : state) {
    scr::paint_scaled(page, lut, map, 0, scr::kHeight, pixels.data(), 1440 * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintScaledWholeWindow)->Unit(benchmark::kMicrosecond);

// A whole repaint where the window is no whole multiple (a desktop too small for 1440 x 1044, or
// full screen): sharp-bilinear edges.
void BM_PaintSharpBilinearWholeWindow(benchmark::State& state) {
  scr::Display::PageBits page{};
  std::mt19937 random(3);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const scr::PicturePainter painter({0, 0, width, height}, 0xFFFFFFFFu, scr::kDarkColour);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (auto _ : state) {
    painter.paint(page, 0, scr::kHeight, 0, scr::kWidth, pixels.data(), width * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintSharpBilinearWholeWindow)
    ->Args({1409, 1022})  // 1920 x 1080 with a panel
    ->Args({1020, 740})   // 1366 x 768
    ->Args({1655, 1200})  // full screen on 1920 x 1200
    ->Unit(benchmark::kMicrosecond);

// Finding what changed since the last repaint, as each flip does.
void BM_ChangedRows(benchmark::State& state) {
  scr::Display::PageBits shown{};
  scr::Display::PageBits page{};
  // One differing byte in row 170 of 348, so equal rows lie both above and below the change.
  page[170 * scr::Display::kBytesPerRow + 40] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(scr::changed_rows(shown, page));
}
BENCHMARK(BM_ChangedRows)->Unit(benchmark::kMicrosecond);

void BM_MakePixelLut(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(scr::make_pixel_lut(0xFFFFFFFFu, scr::kDarkColour));
  }
}
BENCHMARK(BM_MakePixelLut)->Unit(benchmark::kMicrosecond);

}  // namespace
