// The rewind show: while the person holds the rewind, pictures of the run's past, one a frame,
// going back faster the longer it is held (held_rate.h). The pictures come from replays of the
// run with the keys stamped so far (rewind_pictures.h); the program itself stands still meanwhile.
// Recordings of what was shown (run_view.h) hear of each picture at the pace it was shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/common/held_rate.h"
#include "platform/common/replay.h"
#include "platform/common/rewind_pictures.h"
#include "recording/run_view.h"
#include "script/script.h"
#include "services/display.h"

namespace scr {

// A replay given up half-way (the person stopped rewinding, or the run, while it went on). Thrown
// by the show's watcher through the program like RunRestart, and for the same reasons neither a
// ProgramExit nor a std::exception.
struct ReplayAbandoned {};

class RewindShow {
 public:
  explicit RewindShow(RunView* view) : view_(view) {}

  // Told of a replay's program time after each of its waits; throwing ReplayAbandoned gives the
  // replay up.
  void watch(std::function<void(int64_t replay_us)> between) {
    pictures_.watch(std::move(between));
  }

  // Going back from program time `from_us`, at `factor` times the speed; `keys` are the run's up
  // to there, `display` the program's (what is shown now).
  void start(int64_t from_us, int64_t real_now_us, double factor, bool doubling_while_held,
             Script keys, const Display& display);
  // A further press where releases are not seen.
  void double_rate() { rate_.double_rate(); }
  // The process stood still for `gap_us` of real time (stopped, suspended): not time held.
  void stood_still(int64_t gap_us);

  // The frame boundary the rewind has reached by `real_now_us`.
  int64_t frame_due(int64_t real_now_us);
  bool showing(int64_t index) const { return index == index_; }
  // The screen with the picture at frame boundary `index`, replaying the run when needed; null
  // when the replay was given up.
  const Display* screen_at(int64_t index, const ProgramRun& run, int64_t real_now_us);
  // The picture of `index` reached the front end.
  void shown(int64_t index) { index_ = index; }
  // Where the rewind stands: the moment of the picture shown, or where it began before the first.
  int64_t moment_us() const;

  struct LetGo {
    std::optional<int64_t> back_to_us;  // where a picture of the past was shown: its moment
    int64_t view_us = 0;                // the view's time where the run is seen again
  };
  // The person let go at `real_now_us`, the program standing at `at_us`.
  LetGo let_go(int64_t real_now_us, int64_t at_us);

 private:
  // Recordings lay the pictures shown one after another at the pace they were shown, as they
  // would lay the run going forward at this speed.
  int64_t view_time(int64_t real_now_us) const;

  RunView* view_;
  int64_t from_us_ = 0;
  int64_t real_start_us_ = 0;
  double factor_ = 1;
  HeldRate rate_;
  int64_t index_ = -1;  // the frame shown
  Script keys_;
  RewindPictures pictures_;
  Display screen_;
  int64_t view_start_us_ = 0;
  Display::PageBits
      last_shown_{};  // the picture shown last, which the view hears of when the next comes
};

}  // namespace scr
