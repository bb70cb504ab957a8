// FLYBOARD's steps against a full-page copy: a frame step should cost at most two copies, a
// menu change less than one.
#include <benchmark/benchmark.h>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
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

}  // namespace
