// A program's wait where no real clock is kept: a headless run, a replay for going back, a run
// catching up to a moment. Program time jumps from one due command of the players to the next,
// so that each runs at its own time, up to the wait's end, the first key the program wakes for,
// or a limit past which the caller's stretch does not go. The same rule for that limit holds in
// the paced loop, which ends a run at its time limit as these do.
#pragma once

#include <cstdint>
#include <span>

#include "script/script_player.h"

namespace scr {

// A wait reaching `limit_us`: one that ends at or after it (a wait for a key ends at kForever).
// The run goes no further than the limit; nothing of the program runs at the limit itself.
constexpr bool reaches_limit(int64_t wait_end_us, int64_t limit_us) {
  return wait_end_us >= limit_us;
}

struct UnpacedWait {
  // What the program's wait returns: its end (where it ended already, the time it began), or
  // the time a key went into the buffer of a program waking on keys; `limit_us` where it got
  // there.
  int64_t reached = 0;
  bool at_limit = false;  // the wait got to `limit_us`: the caller's stretch ends there
};

// The program waits from its own time until `until_us` (or for a key, with `wake_on_key`), the
// players' commands running at their times on the way, as far as `limit_us`.
UnpacedWait wait_unpaced(std::span<TimedPlayer* const> players, Services& services,
                         int64_t until_us, bool wake_on_key, int64_t limit_us);

}  // namespace scr
