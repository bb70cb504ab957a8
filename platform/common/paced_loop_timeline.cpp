// The loop going back in a run and catching up again: rewinding, steps, seeks, back to the start,
// and the keys kept after the moment gone back to.
#include <algorithm>
#include <utility>

#include "platform/common/paced_loop.h"
#include "platform/common/run_status.h"
#include "recording/frame_timing.h"
#include "script/unpaced_wait.h"
#include "services/services.h"

namespace scr {

namespace {

// How often the moment is told to a front end while nothing jumps.
constexpr int64_t kMomentIntervalUs = 250'000;
// Rewinding starts going back this many times faster than the run goes forward.
constexpr double kRewindFactor = 2;

// The frame boundary at or before `us`.
int64_t frame_at_or_before(int64_t us) {
  return std::max<int64_t>(frame_timing::first_index_after(std::max<int64_t>(us, 0)) - 1, 0);
}

}  // namespace

// Up to the moment at full speed, showing nothing: with the script at the start (--start-at),
// with the kept keys after going back. The wait that reaches the moment goes on live from there.
UnpacedWait PacedLoop::catch_up(Services& services, int64_t until_us, bool wake_on_key) {
  TimedPlayer* const player[] = {kept_player_ ? static_cast<TimedPlayer*>(&*kept_player_)
                                              : static_cast<TimedPlayer*>(&player_)};
  const UnpacedWait wait = wait_unpaced(player, services, until_us, wake_on_key,
                                        std::min(max_time_us_, catch_up_to_us_));
  at_us_ = wait.reached;
  look_while_catching_up(services.display(), wait.reached);
  if (wait.at_limit) go_live(wait.reached);
  return wait;
}

void PacedLoop::go_live(int64_t at_us) {
  mode_ = Mode::Live;
  at_us_ = at_us;
  kept_keys_played();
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
  // Keys typed while the run was not there yet reach it now, as the person's own.
  for (const Key key : std::exchange(typed_while_catching_up_, {})) this->key(key);
}

// Once the kept keys have all played again, the keys that come are new: the history records them.
void PacedLoop::kept_keys_played() {
  if (kept_player_ && !kept_player_->done()) return;
  kept_player_.reset();
  if (history_ != nullptr) history_->set_recording(true);
}

// The person typed a key of their own: the kept keys after this moment are not theirs any more,
// and their keys are recorded from here on.
void PacedLoop::take_over() {
  if (!kept_player_) return;
  kept_player_.reset();
  history_->take_over(at_us_);
  history_->set_recording(true);
}

void PacedLoop::start_rewind(int64_t real_now) {
  if (!can_go_back()) return;
  mode_ = Mode::Rewinding;
  set_fast_forward(false);
  rewind_from_us_ = at_us_;
  rewind_real_start_us_ = real_now;
  rewind_rate_.start(kRewindFactor * clock_.factor(), real_now, front_->sees_key_release());
  rewind_index_ = -1;
  // The pictures before now depend only on the keys stamped so far.
  rewind_keys_ = history_->script_until(at_us_);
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
  rewind_rate_.go_to(real_now, true);
  const double back = rewind_rate_.covered_us();
  const int64_t moment = back < static_cast<double>(rewind_from_us_)
                             ? rewind_from_us_ - static_cast<int64_t>(back)
                             : 0;
  const int64_t index = frame_at_or_before(moment);
  int64_t wake = real_now + front_->frame_interval_us();
  const int64_t due = last_present_us_ + front_->frame_interval_us();
  if (index != rewind_index_ && due - front_->shortest_sleep_us() <= real_now) {
    const Display::PageBits* const seen = rewind_picture(index);
    if (seen == nullptr) return;  // the rewind, or the run, ended while it was made
    const Display::PageBits& picture = *seen;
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
  history_->go_back(restart.moment_us, unfinished_wait_stamp());
  kept_player_.emplace(*history_, player_settings_.escape_quits);
  // The script goes on after the last kept key (each came where the run had got to).
  const std::size_t moments = history_->moments();
  script_from_us_ =
      std::max({script_from_us_, at_us_, moments > 0 ? history_->at_us(moments - 1) : int64_t{0}});
  catch_up_to_us_ = restart.moment_us;
  paused_after_catch_up_ = restart.paused;
  mode_ = Mode::CatchingUp;
  progress_told_real_us_ = front_->now_us();
  // The history has the keys up to the moment and the kept ones after it: the run must not add
  // them again while it plays them; and it is not seen until it is there.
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

// Keys typed in the wait going on are kept at the time the run stands at in it: a replay gives
// them to the program in that same wait, which is where this run would have. Where no time of
// the wait has passed yet, a microsecond into it: at its very start a replay would give them in
// the wait before.
int64_t PacedLoop::unfinished_wait_stamp() const {
  return std::min(std::max(at_us_, wait_start_us_ + 1), std::max(wait_stop_us_, wait_start_us_));
}

void PacedLoop::note_drawing(const Display& display, int64_t wait_start_us) {
  const int page = display.visible_page();
  if (page == drawn_.page && display.version(page) == drawn_.version) return;
  drawn_ = {page, display.version(page), wait_start_us};
}

// One frame back from the picture shown. Paused within a frame the program has not drawn in yet,
// the picture shown is still that of the frame's start: one frame back is the frame before it.
void PacedLoop::step_back() {
  if (!can_go_back() || at_us_ <= 0) return;
  int64_t index = frame_timing::first_index_at_or_after(at_us_) - 1;
  const int64_t frame_start = frame_timing::boundary_us(std::max<int64_t>(index, 0));
  if (at_us_ > frame_start && drawn_.at_us < frame_start) --index;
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
  demo_person(false);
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

// Where a rewind stands: the moment of the picture shown, or where it began before the first.
int64_t PacedLoop::rewind_moment_us() const {
  return rewind_index_ >= 0 ? frame_timing::boundary_us(rewind_index_) : rewind_from_us_;
}

void PacedLoop::tell_moment(int64_t real_now, bool now) {
  if (!now && real_now - moment_told_real_us_ < kMomentIntervalUs) return;
  moment_told_real_us_ = real_now;
  front_->show_moment(mode_ == Mode::Rewinding ? rewind_moment_us() : at_us_, furthest_us_);
}

}  // namespace scr
