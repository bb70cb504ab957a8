// Text output as the programs use it every animation step: a short readout and its numbers.
#include <benchmark/benchmark.h>

#include "services/display.h"
#include "services/number_format.h"
#include "services/text_grid.h"

namespace {

// Times one ten-character print on the display and the conversion of three single-precision values
// to text. The printing loop sets the text position again before each print, so the passes start
// at the same place instead of running on along the row. The conversion loops differ only in their
// value, which shows how the cost depends on the number's decimal expansion.
void BM_PrintText10(benchmark::State& state) {
  scr::Display display;
  scr::TextGrid grid(display);
  for (auto _ : state) {
    grid.locate(5, 60);
    grid.print_text("HEADING 90", scr::LineEnd::Stay);
    benchmark::DoNotOptimize(display.bits(0).data());
  }
}
BENCHMARK(BM_PrintText10);

void BM_FormatSmallIntegerFloat(benchmark::State& state) {
  float value = 270.0f;
  for (auto _ : state) {
    // Makes the compiler assume the value may have changed, so the conversion runs on every pass
    // instead of being folded into a constant.
    benchmark::DoNotOptimize(value);
    std::string text = scr::format_number(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatSmallIntegerFloat);

void BM_FormatTwoThirds(benchmark::State& state) {
  float value = 2.0f / 3.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = scr::format_number(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatTwoThirds);

void BM_FormatTinyFloat(benchmark::State& state) {
  float value = 1.17549435e-38f;  // the longest exact expansions are down here
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    std::string text = scr::format_number(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatTinyFloat);

}  // namespace
