#include "platform/common/replay.h"

#include <algorithm>
#include <string>

#include "script/script_player.h"
#include "script/unpaced_wait.h"
#include "services/platform.h"
#include "services/services.h"

namespace scr {
namespace {

// The end of a replay, thrown through the program like RunRestart and for the same reasons.
struct ReplayDone {};

// Program time without a clock, as headless: it jumps from one key to the next.
class ReplayPlatform final : public Platform {
 public:
  ReplayPlatform(const Script& keys, int64_t until_us, const PictureSeen& seen)
      : player_(keys, sink_), until_us_(until_us), seen_(seen) {}

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    const int64_t from = services.now_us();
    TimedPlayer* const keys[] = {&player_};
    const UnpacedWait wait = wait_unpaced(keys, services, until_us, wake_on_key, until_us_);
    if (seen_) seen_(services.display(), from, wait.reached);
    if (wait.at_limit) throw ReplayDone{};
    return wait.reached;
  }
  void start_tone(double, double) override {}

 private:
  NoSnapshots sink_;  // before the player, which keeps a reference to it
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
