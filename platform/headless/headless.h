// The headless platform: no window, program time on the virtual clock, never sleeping, keys and
// snapshots from a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_sink.h"
#include "platform.h"
#include "script_player.h"

namespace scr {

class HeadlessPlatform : public Platform {
 public:
  struct Tone {
    int64_t at_us;
    double frequency_hz;
    double seconds;
  };

  HeadlessPlatform(Script script, double max_time_s = 3600.0, PlayerSettings player = {});

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override;

  const std::vector<Tone>& tones() const { return tones_; }
  bool script_done() const { return player_.done(); }

 private:
  FileSink sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  int64_t max_time_us_;
  std::vector<Tone> tones_;
  int64_t last_us_ = 0;  // the last program time seen, for the time of a tone
};

}  // namespace scr
