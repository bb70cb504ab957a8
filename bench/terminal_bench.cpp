// Cost of what the terminal sends: a whole 1440 x 1044 frame of FLYBOARD's picture as sixel,
// and one step of its flight as changed cells; the same in kitty's graphics and as the text
// picture at 160 x 50 cells.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/terminal_painter.h"
#include "services/services.h"

namespace {

constexpr double kEndlessSeconds = 1e9;

// 100 x 50 cells of 16 x 23 pixels: the picture at 2 x 3, 1440 x 1044.
const scr::TerminalGeometry kGeometry = scr::terminal_geometry(100, 50, {1600, 1150});

struct Program {
  Program() : platform(scr::Script{}, kEndlessSeconds), services(platform), flyboard(services) {
    flyboard.start_up();
  }
  const scr::Display::PageBits& shown() const {
    return services.display().bits(services.display().visible_page());
  }
  scr::HeadlessPlatform platform;
  scr::Services services;
  flyboard::Flyboard flyboard;
};

void BM_SixelWholeFlyboardFrame(benchmark::State& state) {
  Program p;
  const scr::ScaleMap map(kGeometry.picture);
  std::string out;
  for (auto _ : state) {
    out.clear();
    scr::append_whole_picture(p.shown(), map, kGeometry, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelWholeFlyboardFrame)->Unit(benchmark::kMillisecond);

// Noise: the longest output a whole frame can take.
void BM_SixelWholeRandomFrame(benchmark::State& state) {
  scr::Display::PageBits page{};
  std::mt19937 random(1);
  for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
  const scr::ScaleMap map(kGeometry.picture);
  std::string out;
  for (auto _ : state) {
    out.clear();
    scr::append_whole_picture(page, map, kGeometry, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelWholeRandomFrame)->Unit(benchmark::kMillisecond);

// One flight step at velocity 4 while turning: find the changed cells and encode them.
void BM_PainterFlightStep(benchmark::State& state, scr::TerminalGraphics graphics,
                          bool edits = true);
void BM_SixelFlightStep(benchmark::State& state) {
  BM_PainterFlightStep(state, scr::TerminalGraphics::Sixel);
}
BENCHMARK(BM_SixelFlightStep)->Unit(benchmark::kMicrosecond);

// What the terminal of `graphics` sends for FLYBOARD's whole picture, or for each flight step as
// above.
std::unique_ptr<scr::TerminalPainter> painter_for(scr::TerminalGraphics graphics,
                                                  bool edits = true) {
  auto painter = scr::make_painter(graphics, {{0x000000, 0xFFFFFF}, true, edits});
  if (graphics == scr::TerminalGraphics::Text) {
    painter->lay_out(scr::terminal_geometry(160, 50, {}), {160, 50, {}});
  } else {
    painter->lay_out(kGeometry, {100, 50, {1600, 1150}});
  }
  return painter;
}

void BM_PainterWholeFlyboardFrame(benchmark::State& state, scr::TerminalGraphics graphics) {
  Program p;
  const auto painter = painter_for(graphics);
  std::string out;
  for (auto _ : state) {
    out.clear();
    painter->whole(p.shown(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK_CAPTURE(BM_PainterWholeFlyboardFrame, kitty, scr::TerminalGraphics::Kitty)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PainterWholeFlyboardFrame, text, scr::TerminalGraphics::Text)
    ->Unit(benchmark::kMillisecond);

void BM_PainterFlightStep(benchmark::State& state, scr::TerminalGraphics graphics, bool edits) {
  Program p;
  auto& fb = p.flyboard;
  auto& flight = fb.state();
  flight.turn_rate = 3;
  flight.velocity = 4;
  const auto painter = painter_for(graphics, edits);
  std::string out;
  painter->whole(p.shown(), out);
  scr::Display::PageBits before = p.shown();
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before = p.shown();
    fb.frame_step();
    if (flight.pix_x < 100 || flight.pix_x > 400 || flight.pix_y < 60 || flight.pix_y > 300) {
      flight.pos_x = 300;
      flight.pos_y = 200;
    }
    out.clear();
    state.ResumeTiming();
    painter->changes(before, p.shown(), out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_PainterFlightStep, kitty, scr::TerminalGraphics::Kitty)
    ->Unit(benchmark::kMicrosecond);
// Where the terminal cannot edit its image: the changes placed over it.
BENCHMARK_CAPTURE(BM_PainterFlightStep, kitty_placed, scr::TerminalGraphics::Kitty, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PainterFlightStep, text, scr::TerminalGraphics::Text)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
