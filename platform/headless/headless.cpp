#include "platform/headless/headless.h"

#include <utility>

#include "platform/common/platform_settings.h"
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
  int64_t now = services.now_us();
  if (stop_requested()) throw ProgramExit{0, now};
  last_us_ = now;
  for (;;) {
    if (player_.run_due(services, now) && wake_on_key) return now;
    // Keys still waiting for room can only go in once the program has taken some, which it
    // cannot do during this advance: nothing more happens here until the next command.
    const int64_t due = player_.next_due_us();
    const int64_t next_event = due > now ? due : Platform::kForever;
    if (next_event > until_us) break;
    if (next_event > max_time_us_) break;
    now = next_event;
    last_us_ = now;
  }
  if (until_us > max_time_us_) {
    last_us_ = max_time_us_;
    player_.end_of_run_time(max_time_us_);
  }
  if (until_us > now) now = until_us;
  last_us_ = now;
  return now;
}

void HeadlessPlatform::start_tone(double frequency_hz, double seconds) {
  tones_.push_back(Tone{last_us_, frequency_hz, seconds});
}

}  // namespace scr
