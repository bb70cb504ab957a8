// Cost of turning the visible page into the window's texture pixels, done once per repaint.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "window_layout.h"
#include "window_pixels.h"

namespace {

void BM_PageToPixels(benchmark::State& state) {
  scr::Display::PageBits page{};
  std::mt19937 random(1);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  const scr::PixelLut lut =
      scr::make_pixel_lut(scr::phosphor_colour(scr::Phosphor::Amber), scr::kDarkColour);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(scr::kWidth) * scr::kHeight);
  for (auto _ : state) {
    scr::page_to_pixels(page, lut, pixels.data(), scr::kWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(pixels.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PageToPixels)->Unit(benchmark::kMicrosecond);

void BM_MakePixelLut(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(scr::make_pixel_lut(0xFFFFFFFFu, scr::kDarkColour));
  }
}
BENCHMARK(BM_MakePixelLut)->Unit(benchmark::kMicrosecond);

}  // namespace
