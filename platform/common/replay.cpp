#include "platform/common/replay.h"

#include <algorithm>
#include <string>

#include "script/script_player.h"
#include "services/platform.h"
#include "services/services.h"

namespace scr {
namespace {

// The end of a replay, thrown through the program like RunRestart and for the same reasons.
struct ReplayDone {};

class NoFiles final : public SnapshotSink {
 public:
  void snapshot(const ScriptCommand&, const Display::PageBits&) override {}
  void text_dump(const ScriptCommand&, const std::string&) override {}
};

// Program time without a clock, as headless: it jumps from one key to the next.
class ReplayPlatform final : public Platform {
 public:
  ReplayPlatform(const Script& keys, int64_t until_us, const PictureSeen& seen)
      : player_(keys, sink_), until_us_(until_us), seen_(seen) {}

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    const int64_t now = services.now_us();
    const int64_t stop_at = std::min(std::max(until_us, now), until_us_);
    const int64_t reached = player_.play(services, now, stop_at, wake_on_key);
    if (seen_) seen_(services.display(), now, reached);
    if (reached >= until_us_) throw ReplayDone{};
    return reached < stop_at ? reached : std::max(until_us, now);
  }
  void start_tone(double, double) override {}

 private:
  NoFiles sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  int64_t until_us_;
  const PictureSeen& seen_;
};

}  // namespace

void replay(const ProgramRun& run, const Script& keys, int64_t until_us, const PictureSeen& seen) {
  ReplayPlatform platform(keys, until_us, seen);
  Services services(platform);
  try {
    run(services);
  } catch (const ReplayDone&) {
  }
}

}  // namespace scr
