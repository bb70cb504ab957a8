/*
 * Plays the players' commands up to the wait's end or the limit, whichever comes first, then
 * reports what stopped it.
 */
#include "script/unpaced_wait.h"

#include <algorithm>

#include "services/services.h"

namespace scr {

UnpacedWait wait_unpaced(std::span<TimedPlayer* const> players, Services& services,
                         int64_t until_us, bool wake_on_key, int64_t limit_us) {
  const int64_t start = services.now_us();
  const int64_t end = std::max(until_us, start);
  const int64_t stop_at = std::min(end, limit_us);
  const int64_t reached = play_together(players, services, start, stop_at, wake_on_key);
  if (reached < stop_at) return {reached, false};  // a key the program woke for
  // An exact tie counts as the limit: with limit_us 500, ends of 500 and 900 both give {500,
  // true}.
  if (reaches_limit(end, limit_us)) return {limit_us, true};
  return {end, false};
}

}  // namespace scr
