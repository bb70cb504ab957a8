/*
 * Gives a history's keys to the keyboard as their times come, keeping its place by moment and key
 * between calls.
 */
#include "script/key_history_player.h"

#include <span>

#include "services/platform.h"
#include "services/services.h"

namespace scr {

int64_t KeyHistoryPlayer::next_due_us() const {
  return done() ? Platform::kForever : history_.at_us(next_);
}

bool KeyHistoryPlayer::run_due(Services& services, int64_t time_us) {
  bool entered = false;
  while (!done() && history_.at_us(next_) <= time_us) {
    const std::span<const Key> keys = history_.keys(next_);
    for (; next_key_ < keys.size(); ++next_key_) {
      const Key key = keys[next_key_];
      if (escape_quits_ && key == Key::character(ascii::kEscape)) {
        // Skips every remaining moment before throwing, so done() holds afterwards.
        next_ = history_.moments();
        throw ProgramExit{0, time_us};
      }
      // Leaves next_key_ at the refused key, so the next call resumes there.
      if (!give_key(services.keyboard(), key, entered)) return entered;
    }
    next_key_ = 0;
    ++next_;
  }
  return entered;
}

}  // namespace scr
