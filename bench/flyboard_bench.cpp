// FLYBOARD's steps against a full-page copy: a frame step should cost at most two copies, a
// menu change less than one. And the whole program circling for an hour, headless: the figure
// that bench/system_math_ratio.py sets beside the same program built with the C library's
// sine and cosine (SCR_SYSTEM_MATH).
#include <benchmark/benchmark.h>

#include <sstream>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"

namespace {

constexpr double kEndlessSeconds = 1e9;  // benchmarks must not reach the end of a run

struct Program {
  Program() : platform(scr::Script{}, kEndlessSeconds), services(platform), flyboard(services) {
    flyboard.start_up();
  }
  scr::HeadlessPlatform platform;
  scr::Services services;
  flyboard::Flyboard flyboard;
};

void BM_CopyPage(benchmark::State& state) {
  Program p;
  for (auto _ : state) {
    p.services.copy_page(0, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPage);

// Circling over the map, brought back to the start whenever it drifts away, so every step
// saves, restores and draws the whole symbol.
void BM_FrameStep(benchmark::State& state) {
  Program p;
  auto& fb = p.flyboard;
  auto& flight = fb.state();
  flight.turn_rate = 20;
  for (auto _ : state) {
    fb.frame_step();
    if (flight.pix_x < 100 || flight.pix_x > 400 || flight.pix_y < 60 || flight.pix_y > 300) {
      flight.pos_x = 300;
      flight.pos_y = 200;
    }
  }
}
BENCHMARK(BM_FrameStep);

void BM_MenuChange(benchmark::State& state) {
  Program p;
  auto& fb = p.flyboard;
  for (auto _ : state) {
    ++fb.state().current_menu;
    fb.select_next_menu();
  }
}
BENCHMARK(BM_MenuChange);

void BM_OpenAndCloseOptionList(benchmark::State& state) {
  Program p;
  for (auto _ : state) {
    p.services.keyboard().press(scr::Key::extended(scr::scan::kAltQ));
    p.flyboard.run_option_list();
  }
}
BENCHMARK(BM_OpenAndCloseOptionList);

// An hour of program time from the start, turning 5 degrees a step from the first pass on:
// a circle of 72 steps over the map, a sine and a cosine every frame.
void BM_CirclingHour(benchmark::State& state) {
  for (auto _ : state) {
    scr::HeadlessPlatform platform(scr::parse_script("key Right Right Right Right Right\n"), 3600);
    scr::Services services(platform);
    std::ostringstream err;
    const int status = scr::run_body(
        services, [](scr::Services& s) { flyboard::Flyboard(s).run(); }, err);
    if (status != 0) state.SkipWithError("the run failed");
  }
}
BENCHMARK(BM_CirclingHour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
