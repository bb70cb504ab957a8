// The headless platform: no window, program time on the virtual clock, never sleeping, keys and
// snapshots from a script.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/backend.h"
#include "script/script_player.h"
#include "script/snapshot_sink.h"
#include "services/platform.h"

namespace scr {

// How long a headless run lasts without a time limit of its own: an hour of program time.
inline constexpr double kHeadlessMaxTimeS = 3600;

class HeadlessPlatform : public Platform {
 public:
  struct Tone {
    int64_t at_us;
    double frequency_hz;
    double seconds;
  };

  // The run ends after `max_time_s` seconds of program time, kHeadlessMaxTimeS without one.
  // Snapshots and text dumps go to files (headless_files.cpp, native builds only).
  explicit HeadlessPlatform(Script script, std::optional<double> max_time_s = std::nullopt,
                            PlayerSettings player = {});
  // ... or to `sink`, which must outlive the platform (the browser's page).
  HeadlessPlatform(Script script, SnapshotSink& sink,
                   std::optional<double> max_time_s = std::nullopt, PlayerSettings player = {});

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override;
  void program_ended(int64_t at_us) override { player_.program_ended(at_us); }

  const std::vector<Tone>& tones() const { return tones_; }
  bool script_done() const { return player_.done(); }

 private:
  HeadlessPlatform(Script script, std::unique_ptr<SnapshotSink> own_sink,
                   std::optional<double> max_time_s, PlayerSettings player);

  std::unique_ptr<SnapshotSink> own_sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  int64_t max_time_us_;
  std::vector<Tone> tones_;
  int64_t last_us_ = 0;  // the last program time seen, for the time of a tone
};

// A headless run as the runner starts one: without a time limit, kHeadlessMaxTimeS.
std::unique_ptr<Platform> make_headless_platform(BackendContext context);

}  // namespace scr
