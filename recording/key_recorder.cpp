/*
 * Feeds a key history: presses go in as the keyboard reports them, then each wait's start and end,
 * and last the run's end.
 */
#include "recording/key_recorder.h"

#include <utility>

#include "services/services.h"

namespace scr {

KeyRecorder::KeyRecorder(Keyboard& keyboard, std::string replay_command, KeyHistory* history)
    : keyboard_(keyboard),
      replay_command_(std::move(replay_command)),
      history_(history != nullptr ? history : &own_history_) {
  keyboard_.set_press_observer([this](Key key) { history_->arrive(key); });
}

KeyRecorder::~KeyRecorder() {
  // The observer captured this; left in place, a later press would reach a destroyed recorder.
  keyboard_.set_press_observer(nullptr);
}

void KeyRecorder::time_passed(const Services& services, int64_t reached_us) {
  // The services' clock is still where the wait began.
  history_->time_passed(services.now_us(), reached_us);
}

void KeyRecorder::run_ended(const Services&, int64_t end_us, bool by_platform) {
  history_->ended(end_us, by_platform);
}

}  // namespace scr
