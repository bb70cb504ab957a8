// The loop going back in a run and catching up again: rewinding, steps back, back to the start,
// and the moment told to a front end with a timeline.
#include <algorithm>
#include <utility>

#include "platform/common/paced_loop.h"
#include "services/services.h"

namespace scr {

namespace {

// How often the moment is told to a front end while nothing jumps.
constexpr int64_t kMomentIntervalUs = 250'000;

}  // namespace

// Up to the moment at full speed, showing nothing: with the script at the start (--start-at),
// with the kept keys after going back. The wait that reaches the moment goes on live from there.
UnpacedWait PacedLoop::catch_up(Services& services, int64_t until_us, bool wake_on_key) {
  TimedPlayer* const player[] = {timeline_.catch_up_player(player_)};
  const UnpacedWait wait = wait_unpaced(player, services, until_us, wake_on_key,
                                        std::min(max_time_us_, timeline_.catch_up_to_us()));
  at_us_ = wait.reached;
  look_while_catching_up(services.display(), wait.reached);
  if (wait.at_limit) go_live(wait.reached);
  return wait;
}

void PacedLoop::go_live(int64_t at_us) {
  at_us_ = at_us;
  const int64_t now = front_->now_us();
  pacer_.keep_pace(at_us, now, true);
  const std::vector<Key> typed = timeline_.caught_up(at_us);
  change(timeline_.paused_once_there() ? LoopEvent::CaughtUpPaused : LoopEvent::CaughtUp);
  shown_.forget();
  last_present_us_ = now - front_->frame_interval_us();
  tell_moment(now, true);
  // Keys typed while the run was not there yet reach it now, as the person's own.
  for (const Key key : typed) this->key(key);
}

void PacedLoop::start_rewind() {
  if (!timeline_.can_go_back()) return;
  change(LoopEvent::Rewind);
}

// The rewind let go: the run goes on from the moment shown, paused there or not.
void PacedLoop::stop_rewind(bool paused_after) {
  const RewindShow::LetGo go = rewind_.let_go(front_->now_us(), at_us_);
  if (timeline_.view() != nullptr) timeline_.rewound(go.view_us);
  change(LoopEvent::RewindLetGo);
  if (go.back_to_us) timeline_.ask({*go.back_to_us, paused_after, true});
}

// One frame of rewinding: the picture of the moment the rewind has reached, when it is due.
void PacedLoop::show_rewind(int64_t real_now) {
  const int64_t index = rewind_.frame_due(real_now);
  int64_t wake = real_now + front_->frame_interval_us();
  const int64_t due = last_present_us_ + front_->frame_interval_us();
  if (!rewind_.showing(index)) {
    if (due - front_->shortest_sleep_us() > real_now) {
      wake = due;
    } else {
      replay_looks_.restart_program_time();
      const Display* const screen = rewind_.screen_at(index, timeline_.run(), real_now);
      if (screen == nullptr) return;  // the rewind, or the run, ended while it was made
      if (front_->present(*screen, shown_)) {
        rewind_.shown(index);
        last_present_us_ = real_now;
        say_status();
        tell_moment(real_now, true);
      }
    }
  }
  front_->sleep_until(wake);
}

// Ends the program's run where it is; the runner starts it afresh and the loop catches it up to
// the moment with the keys kept up to there. The kept keys after the moment wait to be played.
void PacedLoop::go_back() {
  timeline_.go_back(at_us_, unfinished_wait_stamp());
  change(LoopEvent::GoBack);
  services_ = nullptr;  // they go with the run
  throw RunRestart{};
}

// Keys typed in the wait going on are kept at the time the run stands at in it: a replay gives
// them to the program in that same wait, which is where this run would have. Where no time of
// the wait has passed yet, a microsecond into it: at its very start a replay would give them in
// the wait before.
int64_t PacedLoop::unfinished_wait_stamp() const {
  return std::min(std::max(at_us_, wait_start_us_ + 1), std::max(wait_stop_us_, wait_start_us_));
}

// One frame back from the picture shown, paused there.
void PacedLoop::step_back() {
  if (const auto moment = timeline_.frame_back(at_us_)) timeline_.ask({*moment, true});
}

void PacedLoop::tell_moment(int64_t real_now, bool now) {
  if (!now && real_now - moment_told_real_us_ < kMomentIntervalUs) return;
  moment_told_real_us_ = real_now;
  const bool rewinding = state_ == LoopState::Rewinding;
  front_->show_moment(rewinding ? rewind_.moment_us() : at_us_, timeline_.furthest_us());
}

}  // namespace scr
