// Cost of what the terminal sends: a whole 1440 x 1044 frame of FLYBOARD's picture as sixel,
// and one step of its flight as changed cells.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
#include "platform/terminal/terminal_frames.h"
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
void BM_SixelFlightStep(benchmark::State& state) {
  Program p;
  auto& fb = p.flyboard;
  auto& flight = fb.state();
  flight.turn_rate = 3;
  flight.velocity = 4;
  const scr::ScaleMap map(kGeometry.picture);
  scr::Display::PageBits before = p.shown();
  std::string out;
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
    scr::append_cells(p.shown(), map, kGeometry,
                      scr::changed_cells(before, p.shown(), map, kGeometry.cell), {}, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SixelFlightStep)->Unit(benchmark::kMicrosecond);

}  // namespace
