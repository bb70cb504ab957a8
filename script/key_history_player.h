// Plays the keys of a key history at their times, from the start of the run: after going back,
// the run catches up with them to the moment, and then plays the kept keys ahead of it, until
// the person types a key of their own. It reads the history's one list (no copy of it), which
// must not change while it plays: the timeline keeps the history's recording off meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/key_history.h"
#include "script/script_player.h"

namespace scr {

class KeyHistoryPlayer final : public TimedPlayer {
 public:
  // `escape_quits`: Escape ends the program, as a script's does.
  KeyHistoryPlayer(const KeyHistory& history, bool escape_quits)
      : history_(history), escape_quits_(escape_quits) {}

  int64_t next_due_us() const override;
  // May throw ProgramExit (Escape with escape_quits).
  bool run_due(Services& services, int64_t time_us) override;
  bool done() const override { return next_ >= history_.moments(); }

 private:
  const KeyHistory& history_;
  bool escape_quits_;
  std::size_t next_ = 0;      // the next moment to play
  std::size_t next_key_ = 0;  // within it: the first key still waiting for room
};

}  // namespace scr
