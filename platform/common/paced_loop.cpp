#include "platform/common/paced_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/common/ended_hold.h"
#include "platform/common/platform_settings.h"
#include "platform/common/run_messages.h"
#include "platform/common/run_status.h"
#include "recording/frame_timing.h"
#include "script/unpaced_wait.h"
#include "services/services.h"

namespace scr {

namespace {

// Fast-forward starts at this many times the speed factor.
constexpr double kFastForwardFactor = 4;
// A fast-forward no further behind its rate than this much of it keeps up.
constexpr int64_t kKeepingUpRealUs = 50'000;
// At most 60 pictures a second while fast-forwarding.
constexpr int64_t kFastForwardFrameUs = 16'667;

}  // namespace

PacedLoop::PacedLoop(std::unique_ptr<FrontEnd> front, Script script, SnapshotSink& sink,
                     PlayerSettings player, LoopSettings settings, LoopTimeline timeline)
    : front_(std::move(front)),
      sink_(sink),
      player_settings_(player),
      player_(std::move(script), sink, std::move(player)),
      clock_(front_->now_us(), settings.speed),
      max_time_us_(settings.max_time_us),
      start_speed_(clock_.factor()),  // within the clock's range
      // The first picture waits a frame's time, like every other: by then the program has
      // usually drawn its start-up picture, which then goes whole once rather than in pieces.
      last_present_us_(front_->now_us()),
      muted_(settings.muted),
      history_(timeline.history),
      run_(std::move(timeline.run)),
      view_(timeline.view) {
  if (settings.start_at_us > 0) {
    // The script's own commands up to the moment, at full speed; what is shown starts there.
    mode_ = Mode::CatchingUp;
    catch_up_to_us_ = std::min(settings.start_at_us, max_time_us_);
    if (view_ != nullptr) view_->hide();
  }
  progress_told_real_us_ = front_->now_us();
  rewind_pictures_.watch([this](int64_t replay_us) { look_while_replaying(replay_us); });
  say_status();
}

int64_t PacedLoop::advance(Services& services, int64_t until_us, bool wake_on_key) {
  services_ = &services;
  const int64_t start = services.now_us();
  wait_start_us_ = start;
  const int64_t target = std::max(until_us, start);
  const int64_t stop_at = std::min(target, max_time_us_);
  wait_stop_us_ = stop_at;
  note_drawing(services.display(), start);
  int64_t reached = start;
  if (mode_ == Mode::CatchingUp) {
    const UnpacedWait wait = catch_up(services, until_us, wake_on_key);
    furthest_us_ = std::max(furthest_us_, wait.reached);
    if (!wait.at_limit) return wait.reached;
    if (wait.reached >= max_time_us_) player_.end_of_run_time(max_time_us_);
    reached = wait.reached;  // caught up: the rest of the wait goes on live
  }
  for (;;) {
    at_us_ = reached;
    furthest_us_ = std::max(furthest_us_, reached);
    int64_t now = front_->now_us();
    if (look_due(now, reached)) look(display_shown(services.display()), now, reached);
    now = front_->now_us();
    if (quit_ || stop_requested()) end_now(services, reached, stop_at, now);
    demo_check(reached, now);
    if (pending_restart_) restart(*pending_restart_);
    if (mode_ == Mode::Rewinding) {
      show_rewind(now);
      continue;
    }
    // While paused no program time passes: no script command is due, and keys typed meanwhile
    // wait in the buffer for the program, which sees them at the time of the pause. A step (or a
    // seek forward) lets program time pass up to its end, at full speed, and stays paused.
    const bool stepping = clock_.paused() && step_until_us_ > reached;
    const bool paused = clock_.paused() && !stepping;
    if (!paused) {
      const int64_t until = stepping ? std::min(step_until_us_, stop_at)
                                     : std::clamp(horizon(target, stop_at, now), reached, stop_at);
      reached = play(services, reached, until, wake_on_key);
      if (stepping && reached >= step_until_us_) {
        step_until_us_ = -1;
        clock_.restart(reached, now);
        at_us_ = reached;
        tell_moment(now, true);
      }
      if (wake_on_key && !services.keyboard().empty()) {
        keep_pace(reached, now);
        return reached;
      }
    }
    int64_t wake = picture_wake(services.display(), now);
    tell_moment(now, false);
    if (!paused && reached >= stop_at) {
      keep_pace(stop_at, now);
      if (reaches_limit(target, max_time_us_)) player_.end_of_run_time(stop_at);
      return target;
    }
    if (fast_forward_) {
      wake = std::min(wake, fast_forward_wake(now, reached));
    } else {
      wake = std::min(wake, clock_.real_time_of(stop_at));
      // A key still waiting for room is due again only once the program has read a key.
      const int64_t script_due = next_due();
      if (script_due > reached && script_due < stop_at) {
        wake = std::min(wake, clock_.real_time_of(script_due));
      }
    }
    wake = std::min(wake, demo_wake());
    if (stepping) wake = now;
    if (wake > now) {
      front_->sleep_until(wake);
      next_look_real_us_ = 0;  // what ended the sleep is looked at before the run goes on
    }
  }
}

void PacedLoop::start_tone(double frequency_hz, double seconds) {
  // The tone lasts its program time; fast-forward, a step and catching up have no time to sound
  // it in.
  if (muted_ || fast_forward_ || mode_ != Mode::Live || step_until_us_ >= 0) return;
  front_->start_tone(frequency_hz, seconds / clock_.factor());
}

// The person ended the run (or a signal did): it ends at the program time the clock has reached,
// within the wait going on, whose script commands due by then still run.
void PacedLoop::end_now(Services& services, int64_t reached, int64_t stop_at, int64_t real_now) {
  int64_t end = reached;
  if (!clock_.paused() && mode_ == Mode::Live) {
    end = std::clamp(clock_.program_time_at(real_now), reached, stop_at);
    end = play(services, reached, end, false);
  }
  if (program_ends_) hold_end_of(services, end);
  throw ProgramExit{0, end};
}

// Program time the run may reach by `real_now`: the clock's, or during fast-forward as far as its
// rate has taken it (a wait for a key jumps to the next key the script or the kept keys type, or
// to the run's time limit, as nothing else could end it sooner), but never past the next look at
// the input. A wait too short
// to sleep is not slept.
int64_t PacedLoop::horizon(int64_t target, int64_t stop_at, int64_t real_now) {
  if (fast_forward_) {
    const int64_t rate_time = fast_forward_time(real_now, at_us_);
    // The time limit ends a wait for a key too.
    const int64_t next_key =
        target == Platform::kForever ? std::min(next_due(), stop_at) : Platform::kForever;
    fast_forward_goal_us_ = next_key == Platform::kForever
                                ? rate_time
                                : std::max(rate_time, std::min(next_key, stop_at));
    return std::min(fast_forward_goal_us_, next_look_program_us_);
  }
  const int64_t clock_time = clock_.program_time_at(real_now);
  const bool not_worth_a_sleep =
      clock_.real_time_of(stop_at) - real_now < front_->shortest_sleep_us();
  return not_worth_a_sleep && stop_at < max_time_us_ ? stop_at : clock_time;
}

// The script and the kept keys ahead, side by side. After going back, the script waits until the
// run is where it had got to: the keys before that come from the kept ones, never from both.
int64_t PacedLoop::play(Services& services, int64_t from, int64_t until, bool wake_on_key) {
  int64_t reached = from;
  if (from < script_from_us_) {
    TimedPlayer* const kept[] = {kept_player_ ? &*kept_player_ : nullptr};
    reached = play_together(kept, services, from, std::min(until, script_from_us_), wake_on_key);
    kept_keys_played();
    if (reached >= until || (wake_on_key && !services.keyboard().empty())) return reached;
  }
  TimedPlayer* const players[] = {kept_player_ ? &*kept_player_ : nullptr, &player_};
  reached = play_together(players, services, reached, until, wake_on_key);
  kept_keys_played();
  return reached;
}

int64_t PacedLoop::next_due() const {
  const int64_t ahead = kept_player_ ? kept_player_->next_due_us() : Platform::kForever;
  return std::min(ahead, std::max(player_.next_due_us(), script_from_us_));
}

// Shows a changed picture when one is due; returns when the next one is due (kForever when
// none is waiting).
int64_t PacedLoop::picture_wake(const Display& display, int64_t& real_now) {
  if (!shown_.may_have_changed(display)) return Platform::kForever;
  const int64_t due = last_present_us_ + picture_interval_us();
  // One due within a sleep too short to take is shown now rather than woken for.
  if (due - front_->shortest_sleep_us() > real_now) return due;
  if (front_->present(display, shown_)) {
    last_present_us_ = real_now;
    real_now = front_->now_us();
  }
  return Platform::kForever;
}

// Program time `program_us` is reached now. Fast-forward runs ahead of the clock: the clock goes
// on from wherever it got to.
void PacedLoop::keep_pace(int64_t program_us, int64_t real_now) {
  if (fast_forward_) {
    clock_.restart(program_us, real_now);
  } else {
    clock_.reached(program_us, real_now);
  }
}

void PacedLoop::key(Key key) {
  // Where no key is seen let go, any key ends a fast-forward or a rewind; a rewind's key goes no
  // further (the run it was typed into is going back).
  if (!front_->sees_key_release()) set_fast_forward(false);
  if (mode_ == Mode::CatchingUp) {
    typed_while_catching_up_.push_back(key);
    return;
  }
  demo_person(true);
  if (mode_ == Mode::Rewinding) {
    stop_rewind();
    return;
  }
  take_over();
  services_->keyboard().press(key);
}

void PacedLoop::control(Control control) {
  if (mode_ == Mode::CatchingUp) {
    control_while_catching_up(control);
    return;
  }
  const bool toggles = control == Control::FastForwardToggle || control == Control::RewindToggle;
  if (!front_->sees_key_release() && !toggles) {
    set_fast_forward(false);
    if (mode_ == Mode::Rewinding) stop_rewind();
  }
  demo_person(control);
  const int64_t now = front_->now_us();
  switch (control) {
    case Control::TogglePause:
      held_ = false;
      if (mode_ == Mode::Rewinding) stop_rewind();
      if (clock_.paused()) {
        clock_.resume(now);
      } else {
        clock_.pause(now);
      }
      step_until_us_ = -1;
      // Paused before any time of this wait has passed, the program has already drawn what it
      // drew since the last one, which a headless run shows only once time passes in this wait:
      // the run stops a microsecond into it, where both show the same picture.
      if (clock_.paused() && mode_ == Mode::Live && at_us_ == wait_start_us_) {
        step_forward(at_us_ + 1);
      }
      front_->hold_tone(clock_.paused());
      break;
    case Control::SpeedUp:
    case Control::SpeedDown:
    case Control::SpeedReset: {
      const double factor = control == Control::SpeedUp     ? clock_.factor() * 2
                            : control == Control::SpeedDown ? clock_.factor() / 2
                                                            : start_speed_;
      clock_.set_factor(factor, now);
      break;
    }
    case Control::FastForwardStart:
    case Control::FastForwardToggle:
      if (clock_.paused()) {
        step_forward(-1);
      } else if (control == Control::FastForwardToggle && fast_forward_) {
        fast_forward_rate_.double_rate();  // where releases are not seen, a further press
      } else {
        set_fast_forward(true);
      }
      break;
    case Control::FastForwardStop:
      set_fast_forward(false);
      break;
    case Control::RewindStart:
    case Control::RewindToggle:
      if (clock_.paused()) {
        step_back();
      } else if (mode_ == Mode::Rewinding) {
        if (control == Control::RewindToggle) rewind_rate_.double_rate();
      } else {
        start_rewind(now);
      }
      break;
    case Control::RewindStop:
      if (mode_ == Mode::Rewinding) stop_rewind();
      break;
    case Control::LetGo:
      set_fast_forward(false);
      if (mode_ == Mode::Rewinding) stop_rewind();
      break;
    case Control::ToStart:
      if (can_go_back()) pending_restart_ = Restart{0, clock_.paused()};
      break;
    case Control::Resumed:
      // Program time goes on from where the program stood; a pause keeps its own time.
      if (!clock_.paused()) clock_.restart(at_us_, now);
      break;
    case Control::Hold:
      if (!clock_.paused()) {
        PacedLoop::control(Control::TogglePause);
        held_ = true;
      }
      return;
    case Control::Release:
      if (held_ && clock_.paused()) PacedLoop::control(Control::TogglePause);
      held_ = false;
      return;
    case Control::ToggleMute:
      muted_ = !muted_;
      if (muted_) front_->cut_tone();
      front_->show_message(tone_message(muted_));
      break;
    case Control::Quit:
      quit_ = true;
      break;
    case Control::EndProgram:
      quit_ = true;
      program_ends_ = true;
      break;
  }
  say_status();
}

void PacedLoop::set_fast_forward(bool on) {
  if (on == fast_forward_) return;
  // The clock has been following the fast-forward since its start; it goes on at its factor.
  fast_forward_ = on;
  if (on) {
    fast_forward_rate_.start(kFastForwardFactor * clock_.factor(), front_->now_us(),
                             front_->sees_key_release());
    fast_forward_from_us_ = at_us_;
    fast_forward_target_us_ = at_us_;
  }
  say_status();
}

// Where the fast-forward's rate has taken the run by `real_now`. While the run keeps up, the rate
// doubles as it is held; once the machine cannot follow, it sets the pace.
int64_t PacedLoop::fast_forward_time(int64_t real_now, int64_t reached) {
  const double lag = static_cast<double>(fast_forward_target_us_ - reached);
  fast_forward_rate_.go_to(
      real_now, lag <= fast_forward_rate_.rate() * static_cast<double>(kKeepingUpRealUs));
  const double covered = fast_forward_rate_.covered_us();
  fast_forward_target_us_ =
      covered < static_cast<double>(Platform::kForever - fast_forward_from_us_)
          ? fast_forward_from_us_ + static_cast<int64_t>(covered)
          : Platform::kForever;
  say_status();
  return std::max(fast_forward_target_us_, reached);
}

// Short of where the fast-forward is going the run goes on at once; there, it waits for the next
// look.
int64_t PacedLoop::fast_forward_wake(int64_t real_now, int64_t reached) const {
  return reached < fast_forward_goal_us_ ? real_now : next_look_real_us_;
}

// During fast-forward no more pictures than a display shows: the run's time goes to the program.
int64_t PacedLoop::picture_interval_us() const {
  const int64_t frame = front_->frame_interval_us();
  return fast_forward_ ? std::max(frame, kFastForwardFrameUs) : frame;
}

void PacedLoop::say_status() {
  if (mode_ == Mode::CatchingUp) return;  // its progress is told as it goes
  std::string status = mode_ == Mode::Ended ? ended_note_
                       : mode_ == Mode::Rewinding
                           ? rewinding_status(rewind_moment_us())
                           : run_status(clock_.paused(), clock_.factor(),
                                        fast_forward_ ? fast_forward_rate_.rate() : 0);
  if (demo_ && mode_ != Mode::Rewinding) status = demo_->status(status);
  if (status == status_) return;
  status_ = std::move(status);
  front_->show_status(status_);
}

std::unique_ptr<Platform> make_paced_platform(std::unique_ptr<FrontEnd> front,
                                              BackendContext&& context) {
  const PlatformSettings& settings = context.settings;
  const double start_at_s = settings.start_at_s.value_or(0);
  // Whole microseconds, within what the clock holds (the option's range is checked before).
  const int64_t start_at_us =
      start_at_s > 0 && start_at_s < 9e12 ? std::llround(start_at_s * 1e6) : 0;
  // A demo plays from the start; --start-at only makes it last at least that long.
  const bool demo = context.demo.has_value();
  auto loop = std::make_unique<PacedLoop>(
      std::move(front), std::move(context.script), context.sink, std::move(context.player),
      LoopSettings{max_time_us(settings), settings.speed, demo ? 0 : start_at_us, settings.muted},
      LoopTimeline{context.history, std::move(context.run), context.view});
  if (demo) {
    context.demo->length_us = std::max(context.demo->length_us, start_at_us);
    loop->play_demo(std::move(*context.demo), time_limit_us(settings.idle_s));
  }
  if (context.hold_end) loop->hold_end_with(ended_note(context.title));
  return loop;
}

}  // namespace scr
