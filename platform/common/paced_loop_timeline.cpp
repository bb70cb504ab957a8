// The loop going back in a run and catching up again: rewinding, steps, seeks, back to the start,
// and the keys kept after the moment gone back to.
#include <algorithm>
#include <utility>

#include "platform/common/paced_loop.h"
#include "platform/common/run_status.h"
#include "script/frame_timing.h"
#include "services/services.h"

namespace scr {

namespace {

// How often the moment is told to a front end while nothing jumps.
constexpr int64_t kMomentIntervalUs = 250'000;
// Rewinding goes back this many times faster than the run goes forward.
constexpr double kRewindFactor = 2;

// The frame boundary at or before `us`.
int64_t frame_at_or_before(int64_t us) {
  return std::max<int64_t>(frame_timing::first_index_after(std::max<int64_t>(us, 0)) - 1, 0);
}

}  // namespace

// Up to the moment at full speed, showing nothing: with the script at the start (--start-at),
// with the kept keys after going back. The first wait that reaches the moment goes on live.
int64_t PacedLoop::catch_up(Services& services, int64_t from, int64_t stop_at, bool wake_on_key) {
  ScriptPlayer& player = catch_up_player_ ? *catch_up_player_ : player_;
  const int64_t until = std::min(stop_at, catch_up_to_us_);
  const int64_t reached = player.play(services, from, until, wake_on_key);
  if (reached >= catch_up_to_us_) go_live(reached);
  return reached;
}

void PacedLoop::go_live(int64_t at_us) {
  mode_ = Mode::Live;
  at_us_ = at_us;
  catch_up_player_.reset();
  if (!ahead_.empty()) ahead_player_.emplace(script_of(ahead_), sink_, player_settings_);
  if (history_ != nullptr) history_->set_recording(true);
  if (view_ != nullptr) view_->show_from(at_us, resume_view_us_);
  const int64_t now = front_->now_us();
  clock_.restart(at_us, now);
  if (paused_after_catch_up_ && !clock_.paused()) {
    clock_.pause(now);
  } else if (!paused_after_catch_up_ && clock_.paused()) {
    clock_.resume(now);
  }
  front_->hold_tone(clock_.paused());
  shown_.forget();
  last_present_us_ = now - front_->frame_interval_us();
  say_status();
  tell_moment(now, true);
}

void PacedLoop::start_rewind(int64_t real_now) {
  if (!can_go_back()) return;
  mode_ = Mode::Rewinding;
  set_fast_forward(false);
  rewind_from_us_ = at_us_;
  rewind_real_start_us_ = real_now;
  rewind_rate_ = kRewindFactor * clock_.factor();
  rewind_index_ = -1;
  // The pictures before now depend only on the keys stamped so far.
  rewind_keys_ = history_->script();
  rewind_pictures_.forget();
  front_->hold_tone(true);
  if (view_ != nullptr) {
    rewind_view_start_us_ = view_->time_of(at_us_);
    const Display& display = services_->display();
    rewind_shown_ = display.bits(display.visible_page());
  }
}

// Recordings lay the pictures shown while rewinding one after another at the pace they were
// shown, as they would lay the run going forward at this speed.
int64_t PacedLoop::rewind_view_time(int64_t real_now) const {
  const double since = static_cast<double>(real_now - rewind_real_start_us_) * clock_.factor();
  return rewind_view_start_us_ + static_cast<int64_t>(std::min(since, 9e15));
}

void PacedLoop::stop_rewind() {
  const int64_t moment = frame_timing::boundary_us(std::max<int64_t>(rewind_index_, 0));
  if (view_ != nullptr) {
    resume_view_us_ = rewind_view_time(front_->now_us());
    view_->shown(rewind_shown_, resume_view_us_);
  }
  mode_ = Mode::Live;
  front_->hold_tone(false);
  // Where no picture of the past was shown yet, the run goes on from where it stands.
  if (rewind_index_ >= 0 && moment < at_us_) pending_restart_ = Restart{moment, false, true};
  say_status();
}

// One frame of rewinding: the picture of the moment the rewind has reached, when it is due.
void PacedLoop::show_rewind(int64_t real_now) {
  const double back = static_cast<double>(real_now - rewind_real_start_us_) * rewind_rate_;
  const int64_t moment = back < static_cast<double>(rewind_from_us_)
                             ? rewind_from_us_ - static_cast<int64_t>(back)
                             : 0;
  const int64_t index = frame_at_or_before(moment);
  int64_t wake = real_now + front_->frame_interval_us();
  const int64_t due = last_present_us_ + front_->frame_interval_us();
  if (index != rewind_index_ && due - front_->shortest_sleep_us() <= real_now) {
    const Display::PageBits& picture = rewind_pictures_.at(index, run_, rewind_keys_);
    rewind_screen_.bits_for_writing(0) = picture;
    rewind_screen_.touch(0);
    if (view_ != nullptr) {
      view_->shown(rewind_shown_, rewind_view_time(real_now));
      rewind_shown_ = picture;
    }
    if (front_->present(rewind_screen_, shown_)) {
      rewind_index_ = index;
      last_present_us_ = real_now;
      say_status();
      tell_moment(real_now, true);
    }
  } else if (index != rewind_index_) {
    wake = due;
  }
  front_->sleep_until(wake);
}

// Ends the program's run where it is; the runner starts it afresh and the loop catches it up to
// the moment with the keys kept up to there. The kept keys after the moment wait to be played.
void PacedLoop::restart(const Restart& restart) {
  pending_restart_.reset();
  std::vector<StampedKeys> ahead = history_->cut_after(restart.moment_us);
  for (StampedKeys& keys : ahead_) {
    if (keys.at_us > at_us_) ahead.push_back(std::move(keys));
  }
  ahead_ = std::move(ahead);
  ahead_player_.reset();
  script_from_us_ = std::max(script_from_us_, at_us_);
  catch_up_player_.emplace(history_->script(), sink_, player_settings_);
  catch_up_to_us_ = restart.moment_us;
  paused_after_catch_up_ = restart.paused;
  mode_ = Mode::CatchingUp;
  // The keys up to the moment are kept already: the run caught up must not add them again; and
  // it is not seen until it is there.
  history_->set_recording(false);
  if (view_ != nullptr) {
    if (!restart.rewound) resume_view_us_ = view_->time_of(at_us_);
    view_->hide();
  }
  set_fast_forward(false);
  step_until_us_ = -1;
  services_ = nullptr;  // they go with the run
  throw RunRestart{};
}

void PacedLoop::step_back() {
  if (!can_go_back() || at_us_ <= 0) return;
  const int64_t index = frame_timing::first_index_at_or_after(at_us_) - 1;
  pending_restart_ = Restart{frame_timing::boundary_us(std::max<int64_t>(index, 0)), true};
}

// Paused: program time passes to `to_us` (the next frame when -1) at full speed, and stays
// paused there.
void PacedLoop::step_forward(int64_t to_us) {
  step_until_us_ =
      to_us >= 0 ? to_us : frame_timing::boundary_us(frame_timing::first_index_after(at_us_));
}

void PacedLoop::seek(int64_t moment_us) {
  const int64_t moment = std::clamp<int64_t>(moment_us, 0, furthest_us_);
  if (mode_ == Mode::Rewinding) stop_rewind();
  if (!clock_.paused()) clock_.pause(front_->now_us());
  front_->hold_tone(true);
  if (moment < at_us_) {
    if (can_go_back()) pending_restart_ = Restart{moment, true};
  } else {
    pending_restart_.reset();
    step_forward(moment);
  }
  say_status();
}

void PacedLoop::tell_moment(int64_t real_now, bool now) {
  if (!now && real_now - moment_told_real_us_ < kMomentIntervalUs) return;
  moment_told_real_us_ = real_now;
  const int64_t at = mode_ == Mode::Rewinding
                         ? frame_timing::boundary_us(std::max<int64_t>(rewind_index_, 0))
                         : at_us_;
  front_->show_moment(at, furthest_us_);
}

}  // namespace scr
