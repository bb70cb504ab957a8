// What going back in a run costs: the program run again from its start to the moment wanted (a
// ten-minute run, with a key every second or so), one stretch of rewinding pictures, and the key
// history of an hour of busy typing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "flyboard/flyboard.h"
#include "platform/common/replay.h"
#include "platform/common/rewind_pictures.h"
#include "recording/frame_timing.h"
#include "runner/restartable_run.h"
#include "script/key_history.h"
#include "services/services.h"

namespace {

constexpr int64_t kMinuteUs = 60'000'000;

const scr::ProgramRun& flyboard_run() {
  static const scr::ProgramRun run =
      scr::replay_run([](scr::Services& s) { flyboard::Flyboard(s).run(); });
  return run;
}

// FLYBOARD turning now and then: a Left or a Right a second, for `minutes`.
scr::KeyHistory turning(int minutes) {
  scr::KeyHistory history;
  for (int64_t at = 1'000'000; at < minutes * kMinuteUs; at += 1'000'000) {
    history.arrive(scr::Key::extended(at % 3'000'000 == 0 ? scr::scan::kRight : scr::scan::kLeft));
    history.stamp(at);
  }
  return history;
}

// Going back to the end of a ten-minute run: the longest catching up such a run can need.
void BM_GoBackInATenMinuteRun(benchmark::State& state) {
  const scr::Script keys = turning(10).script_until(10 * kMinuteUs);
  for (auto _ : state) {
    int64_t waits = 0;
    scr::replay(flyboard_run(), keys, 10 * kMinuteUs,
                [&](const scr::Display&, int64_t, int64_t) { ++waits; });
    benchmark::DoNotOptimize(waits);
  }
}
BENCHMARK(BM_GoBackInATenMinuteRun)->Unit(benchmark::kMillisecond);

// Rewinding from the end of a ten-minute run: one replay gives ten seconds of pictures (600 at
// 60 a second, shown at 30 a second of real time while rewinding at twice the speed).
void BM_RewindStretchAtTenMinutes(benchmark::State& state) {
  const scr::Script keys = turning(10).script_until(10 * kMinuteUs);
  const int64_t last = scr::frame_timing::first_index_at_or_after(10 * kMinuteUs);
  int64_t pictures = 0;
  for (auto _ : state) {
    scr::RewindPictures rewind;
    benchmark::DoNotOptimize(rewind.at(last, flyboard_run(), keys));
    pictures += scr::frame_timing::first_index_at_or_after(scr::RewindPictures::kStretchUs);
  }
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RewindStretchAtTenMinutes)->Unit(benchmark::kMillisecond);

// An hour of keys at ten a second, one a wait: what the history holds.
void BM_KeyHistoryOfAnHour(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    scr::KeyHistory history;
    for (int64_t at = 100'000; at <= 60 * kMinuteUs; at += 100'000) {
      history.arrive(scr::Key::character('a'));
      history.stamp(at);
    }
    bytes = history.bytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_KeyHistoryOfAnHour)->Unit(benchmark::kMillisecond);

}  // namespace
