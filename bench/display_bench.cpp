// Costs of the display operations one flight-display frame step uses, against a full page copy.
#include <benchmark/benchmark.h>

#include "services/display.h"

namespace {

using scr::Display;
using scr::ImageBuffer;
using scr::pt;
using scr::rel;

constexpr const char* kLeftHalf =
    "C12;BU12;g1;l3;r3;d1;l1;g1;d2;g1;d1;l8;d5;r8;d2;f1;d3;f1;d3;l3;d3;r4;f1";
constexpr const char* kRightHalf =
    "C12;bu12;f1;r3;l3;d1;r1;f1;d2;f1;d1;r8;d5;l8;d2;g1;d3;g1;d3;r3;d3;l4;g1";

// A page with something on it, so copies and fills see ordinary data.
Display busy_display() {
  Display d;
  d.select_mode();
  for (int16_t y = 0; y < scr::kHeight; y += 7) d.draw_line(pt(0, y), pt(719, y), 1, scr::kLine);
  d.draw_line(pt(250, 150), pt(350, 250), 0, scr::kFilledBox);
  return d;
}

void draw_symbol(Display& d, int16_t x, int16_t y, int16_t angle) {
  const int16_t values[] = {angle};
  d.draw_commands("TA=", values);
  d.draw_commands("S4");
  d.set_pixel(pt(x, y), scr::kBackground);
  d.draw_commands(kLeftHalf);
  d.set_pixel(pt(x, y), scr::kBackground);
  d.draw_commands(kRightHalf);
}

void BM_CopyPage(benchmark::State& state) {
  Display d = busy_display();
  for (auto _ : state) {
    d.copy_page(0, 1);
    benchmark::DoNotOptimize(d.bits(1).data());
  }
}
BENCHMARK(BM_CopyPage);

// The first placement needs a captured image; capture once before timing.
void BM_CaptureAndPlace(benchmark::State& state) {
  Display d = busy_display();
  ImageBuffer saved(2001);
  d.capture_image(pt(271, 176), rel(60, 48), saved);
  for (auto _ : state) {
    d.set_pixel(pt(301, 200), scr::kForeground);
    d.place_image(rel(-30, -24), saved, scr::kActionCopy);
    d.set_pixel(pt(302, 200), scr::kForeground);
    d.capture_image(rel(-30, -24), rel(60, 48), saved);
    benchmark::DoNotOptimize(saved.bytes().data());
  }
}
BENCHMARK(BM_CaptureAndPlace);

void BM_SymbolStrings(benchmark::State& state) {
  Display d = busy_display();
  int16_t angle = 0;
  for (auto _ : state) {
    draw_symbol(d, 300, 200, static_cast<int16_t>(-angle));
    angle = static_cast<int16_t>((angle + 7) % 360);
    benchmark::DoNotOptimize(d.bits(0).data());
  }
}
BENCHMARK(BM_SymbolStrings);

// Filling the symbol; the unfilled outline is put back first (one 61 x 49 placement).
void BM_SymbolFillWithRestore(benchmark::State& state) {
  Display d;
  draw_symbol(d, 300, 200, -45);
  ImageBuffer outline(2001);
  d.capture_image(pt(270, 176), rel(60, 48), outline);
  for (auto _ : state) {
    d.place_image(pt(270, 176), outline, scr::kActionCopy);
    d.flood_fill(pt(300, 200), 12, 12);
    benchmark::DoNotOptimize(d.bits(0).data());
  }
}
BENCHMARK(BM_SymbolFillWithRestore);

// Everything a frame step draws, without the text: restore, save, dots, symbol, fill.
void BM_FrameStepDrawing(benchmark::State& state) {
  Display d = busy_display();
  ImageBuffer saved(2001);
  d.capture_image(pt(270, 176), rel(60, 48), saved);
  int16_t heading = 45;
  for (auto _ : state) {
    d.set_pixel(pt(300, 200), scr::kForeground);
    d.place_image(rel(-30, -24), saved, scr::kActionCopy);
    d.set_pixel(pt(300, 200), scr::kForeground);
    d.capture_image(rel(-30, -24), rel(60, 48), saved);
    d.set_pixel(pt(301, 199), scr::kForeground);
    draw_symbol(d, 300, 200, static_cast<int16_t>(-heading));
    d.flood_fill(pt(300, 200), 12, 12);
    heading = static_cast<int16_t>((heading + 5) % 360);
    benchmark::DoNotOptimize(d.bits(0).data());
  }
}
BENCHMARK(BM_FrameStepDrawing);

}  // namespace
