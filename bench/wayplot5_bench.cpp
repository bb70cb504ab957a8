// The cost of one pass of WAYPLOT5's motion loop: twenty pixel operations for the cross,
// sixteen short lines for the marks and ten pixels for the ring.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "services/services.h"
#include "wayplot5/wayplot5.h"

namespace {

void BM_PlotPass(benchmark::State& bench) {
  // A run time far beyond what the benchmark needs, so the platform never ends it.
  scr::HeadlessPlatform platform(scr::Script{}, 1e12);
  scr::Services services(platform);
  wayplot5::Wayplot5 program(services);
  program.start_up();
  // Speed 0 keeps the cross on the start mark, where it crosses the most pixels of a mark.
  program.state().cruising_speed = 0;
  program.compute_plot_steps();
  for (auto _ : bench) {
    program.plot_pass();
    benchmark::DoNotOptimize(services.display().bits(0).data());
  }
}
BENCHMARK(BM_PlotPass);

}  // namespace
