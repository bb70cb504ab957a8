// The pictures shown while rewinding: those of every 60 Hz frame of a stretch of the run, taken
// from one replay of the run up to the stretch's end, so that a stretch costs one replay however
// many of its pictures are shown.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/common/replay.h"
#include "script/script.h"
#include "services/display.h"

namespace scr {

class RewindPictures {
 public:
  // Program time a stretch covers, back from where it ends.
  static constexpr int64_t kStretchUs = 10'000'000;

  // The picture shown at frame boundary `index`, replaying the run with `keys` when the stretch
  // held does not reach it.
  const Display::PageBits& at(int64_t index, const ProgramRun& run, const Script& keys);
  // The stretch held is no longer the run's (the run went back, its keys changed).
  void forget() { frames_.clear(); }
  // Told of the replay's program time after each of its waits; what it throws ends the replay
  // (and goes on out of `at`), which leaves nothing held.
  void watch(std::function<void(int64_t replay_us)> between) { between_ = std::move(between); }

 private:
  void fill(int64_t last_index, const ProgramRun& run, const Script& keys);

  int64_t first_index_ = 0;
  std::vector<int> frames_;  // per boundary from first_index_: which of pictures_
  std::vector<Display::PageBits> pictures_;
  std::function<void(int64_t)> between_;
};

}  // namespace scr
