// The headless backend.
//   Platform:     none: no window, no terminal, no sound; runs anywhere, in CI, in the browser's
//                 page for headless=1 (wrapped by platform/web).
//   Depends on:   the script player; snapshots go to files (headless_files.cpp, native) or to
//                 a sink the caller gives.
//   Cannot:       show anything or take keys from a person: keys come from the script only.
//                 Program time has no real clock: it jumps from one script command to the next,
//                 so an hour of a program takes well under a second.
//   Tested by:    nearly every program and script test (tests/flyboard, tests/script, ...).
#include "platform/headless/headless.h"

#include <algorithm>
#include <utility>

#include "platform/common/platform_settings.h"
#include "script/unpaced_wait.h"
#include "services/services.h"

namespace scr {

namespace {

int64_t limit_us(std::optional<double> max_time_s) {
  return time_limit_us(max_time_s.value_or(kHeadlessMaxTimeS));
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(Script script, SnapshotSink& sink,
                                   std::optional<double> max_time_s, PlayerSettings player)
    : player_(std::move(script), sink, std::move(player)), max_time_us_(limit_us(max_time_s)) {}

HeadlessPlatform::HeadlessPlatform(Script script, std::unique_ptr<SnapshotSink> own_sink,
                                   std::optional<double> max_time_s, PlayerSettings player)
    : own_sink_(std::move(own_sink)),
      player_(std::move(script), *own_sink_, std::move(player)),
      max_time_us_(limit_us(max_time_s)) {}

int64_t HeadlessPlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  if (stop_requested()) throw ProgramExit{0, services.now_us()};
  TimedPlayer* const script[] = {&player_};
  const UnpacedWait wait = wait_unpaced(script, services, until_us, wake_on_key, max_time_us_);
  last_us_ = wait.reached;
  if (wait.at_limit) player_.end_of_run_time(max_time_us_);
  return wait.reached;
}

void HeadlessPlatform::start_tone(double frequency_hz, double seconds) {
  tones_.push_back(Tone{last_us_, frequency_hz, seconds});
}

std::unique_ptr<Platform> make_headless_platform(BackendContext context) {
  return std::make_unique<HeadlessPlatform>(std::move(context.script), context.sink,
                                            context.settings.max_time_s, std::move(context.player));
}

}  // namespace scr
