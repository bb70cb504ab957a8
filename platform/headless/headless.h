// The headless platform: no window, program time on the virtual clock, never sleeping, keys and
// snapshots from a script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/backend.h"
#include "script/script_player.h"
#include "script/snapshot_sink.h"
#include "services/platform.h"

namespace scr {

class HeadlessPlatform : public Platform {
 public:
  struct Tone {
    int64_t at_us;
    double frequency_hz;
    double seconds;
  };

  // Snapshots and text dumps go to files (headless_files.cpp, native builds only).
  explicit HeadlessPlatform(Script script, double max_time_s = 3600.0, PlayerSettings player = {});
  // ... or to `sink`, which must outlive the platform (the browser's page).
  HeadlessPlatform(Script script, SnapshotSink& sink, double max_time_s = 3600.0,
                   PlayerSettings player = {});

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override;
  void program_ended(int64_t at_us) override { player_.program_ended(at_us); }

  const std::vector<Tone>& tones() const { return tones_; }
  bool script_done() const { return player_.done(); }

 private:
  HeadlessPlatform(Script script, std::unique_ptr<SnapshotSink> own_sink, double max_time_s,
                   PlayerSettings player);

  std::unique_ptr<SnapshotSink> own_sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  int64_t max_time_us_;
  std::vector<Tone> tones_;
  int64_t last_us_ = 0;  // the last program time seen, for the time of a tone
};

// A headless run as the runner starts one: without a time limit, an hour of program time.
std::unique_ptr<Platform> make_headless_platform(BackendContext context);

}  // namespace scr
