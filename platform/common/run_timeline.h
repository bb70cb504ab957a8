// The loop's timeline: the run's keys past and ahead (one key history, which it alone switches
// the recording of), when the run goes back and to where, and catching up to that moment. Going
// back needs no saved state: the program's run is ended (RunRestart), the runner starts it
// afresh, and the run catches up unseen with the keys kept up to the moment; from there the kept
// keys after the moment play at their times until the person types a key of their own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/replay.h"
#include "recording/run_view.h"
#include "script/key_history.h"
#include "script/key_history_player.h"
#include "script/script_player.h"
#include "services/display.h"

namespace scr {

// What going back in a run needs: the run's keys (which the runner's key recorder keeps) and how
// to run the program again. Without them the run only goes forward.
struct LoopTimeline {
  KeyHistory* history = nullptr;
  ProgramRun run;
  RunView* view = nullptr;  // where recordings of what was shown learn of going back
};

// Where the run goes back to, and whether it is paused once there.
struct GoBackTo {
  int64_t moment_us = 0;
  bool paused = false;
  bool rewound = false;  // the end of a rewind, whose pictures the view has had
};

class RunTimeline {
 public:
  // `escape_quits`: Escape among the kept keys ends the program, as it did when typed.
  RunTimeline(LoopTimeline links, bool escape_quits);

  bool can_go_back() const { return history_ != nullptr && run_ != nullptr; }
  const ProgramRun& run() const { return run_; }
  RunView* view() const { return view_; }

  // The furthest program time the run has reached, going back or not.
  int64_t furthest_us() const { return furthest_us_; }
  void reached(int64_t at_us) { furthest_us_ = std::max(furthest_us_, at_us); }

  // Going back, asked for at a look and done by the loop once the look is over.
  void ask(const GoBackTo& to) { asked_ = to; }
  void cancel() { asked_.reset(); }
  const std::optional<GoBackTo>& asked() const { return asked_; }
  // Sets up the going back asked for, with the run standing at `at_us` and the keys of the wait
  // going on stamped `unfinished_us` (key_history.h): the history keeps the keys up to the moment
  // and those after it to play again; the run is unseen until it is there.
  void go_back(int64_t at_us, int64_t unfinished_us);
  // --start-at: the script's own commands up to `moment_us` at full speed, unseen.
  void start_at(int64_t moment_us);

  // Catching up: to this moment, and paused there or not.
  int64_t catch_up_to_us() const { return catch_up_to_us_; }
  bool paused_once_there() const { return paused_once_there_; }
  void toggle_paused_once_there() { paused_once_there_ = !paused_once_there_; }
  // A seek while catching up: on to `moment_us` if it is further, and paused there.
  void catch_up_further(int64_t moment_us) {
    catch_up_to_us_ = std::max(catch_up_to_us_, moment_us);
    paused_once_there_ = true;
  }
  // A key typed meanwhile, for the program once it is there.
  void keep_typed(Key key) { typed_.push_back(key); }
  // Who plays the keys while catching up: the kept ones after going back, else the script.
  TimedPlayer* catch_up_player(TimedPlayer& script);
  // The run is there, at `at_us`: it is seen from here on. Returns the keys typed meanwhile.
  std::vector<Key> caught_up(int64_t at_us);

  // The script and the kept keys ahead, side by side, from `from` to `until`. After going back,
  // the script waits until the run is where it had got to: the keys before that come from the
  // kept ones, never from both.
  int64_t play(TimedPlayer& script, Services& services, int64_t from, int64_t until,
               bool wake_on_key);
  // When the next key or script command is due.
  int64_t next_due(const TimedPlayer& script) const;
  // The person typed a key of their own at `at_us`: the kept keys after it are not theirs any
  // more, and their keys are recorded from here on.
  void take_over(int64_t at_us);

  // A rewind at `at_us`: the keys of the run up to there, which its pictures depend on.
  Script keys_until(int64_t at_us) const { return history_->script_until(at_us); }
  // A rewind let go: the view's time where the run is seen again.
  void rewound(int64_t view_us) { resume_view_us_ = view_us; }

  // A demo: its keys play ahead of the run from the start, as the kept keys of a run gone back to
  // its start do; `again`: it starts over, nothing of the run before kept.
  void play_ahead_from_start(const std::vector<StampedKeys>& keys, bool again);

  // Where the program last drew on what is shown: the start of the wait it drew before.
  void note_drawing(const Display& display, int64_t wait_start_us);
  // One frame back from the picture shown at `at_us`: its moment (none at the start).
  std::optional<int64_t> frame_back(int64_t at_us) const;

 private:
  // Once the kept keys have all played again, the keys that come are new: the history records
  // them.
  void kept_keys_played();

  KeyHistory* history_;
  ProgramRun run_;
  RunView* view_;
  bool escape_quits_;
  int64_t furthest_us_ = 0;
  std::optional<GoBackTo> asked_;
  int64_t catch_up_to_us_ = 0;
  bool paused_once_there_ = false;
  std::vector<Key> typed_;      // while catching up
  int64_t resume_view_us_ = 0;  // the view's time where the run caught up is seen again
  std::optional<KeyHistoryPlayer> kept_player_;
  int64_t script_from_us_ = 0;  // the script waits until the run is back where it had got to
  // Where the program last drew on what is shown (a wait's start), the page and its version then.
  struct LastDrawing {
    int page = -1;
    uint64_t version = 0;
    int64_t at_us = 0;
  } drawn_;
};

}  // namespace scr
