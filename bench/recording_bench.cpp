// Whole headless runs with and without a GIF recording of the screen: what recording adds to the
// run's time, and the size of the file (counter "file_MB"). Arguments: 0 no recording, 1 window
// pixels (1440 x 1044), 2 screen pixels (720 x 348).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "flyboard/flyboard.h"
#include "glidevue/glidevue.h"
#include "platform/files/gif_recording.h"
#include "platform/headless/headless.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "services/services.h"

namespace {

// Runs `body` headless for `seconds` of program time; returns the recording's size in bytes.
std::uintmax_t run(const std::function<void(scr::Services&)>& body, double seconds, int mode) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("recording_bench_" + std::to_string(getpid()) + ".gif"))
                               .string();
  scr::HeadlessPlatform headless(scr::Script{}, seconds);
  scr::ObservedPlatform platform(headless);
  scr::Services services(platform);
  std::unique_ptr<scr::GifRecording> gif;
  if (mode != 0) {
    const scr::GifLook look{mode == 1 ? scr::GifPixels::Window : scr::GifPixels::Screen,
                            0xFFE8ECF0u};
    gif = std::make_unique<scr::GifRecording>(scr::open_output_file(path), look, 0, "bench",
                                              scr::GifRecording::OnFailure::EndRun);
    platform.add(*gif);
  }
  std::ostringstream err;
  scr::run_body(services, body, err);
  platform.end_run(services);
  if (!gif) return 0;
  const std::uintmax_t size = std::filesystem::file_size(path);
  std::remove(path.c_str());
  return size;
}

void report(benchmark::State& state, std::uintmax_t bytes) {
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Flyboard60s(benchmark::State& state) {
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = run([](scr::Services& s) { flyboard::Flyboard(s).run(); }, 60, state.range(0));
  }
  report(state, bytes);
}
BENCHMARK(BM_Flyboard60s)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Glidevue10min(benchmark::State& state) {
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    bytes = run([](scr::Services& s) { glidevue::Glidevue(s).run(); }, 600, state.range(0));
  }
  report(state, bytes);
}
BENCHMARK(BM_Glidevue10min)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
