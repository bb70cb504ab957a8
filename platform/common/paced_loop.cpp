// The loop's core: a program's wait, turn by turn, and the one place its state changes.
#include "platform/common/paced_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/common/ended_hold.h"
#include "platform/common/platform_settings.h"
#include "platform/common/run_messages.h"
#include "platform/common/run_status.h"
#include "services/services.h"

namespace scr {

namespace {

// At most 60 pictures a second while fast-forwarding.
constexpr int64_t kFastForwardFrameUs = 16'667;

}  // namespace

PacedLoop::PacedLoop(std::unique_ptr<FrontEnd> front, Script script, SnapshotSink& sink,
                     PlayerSettings player, LoopSettings settings, LoopTimeline timeline)
    : front_(std::move(front)),
      player_(std::move(script), sink, player),
      max_time_us_(settings.max_time_us),
      pacer_(front_->now_us(), settings.speed),
      timeline_(std::move(timeline), player.escape_quits),
      rewind_(timeline_.view()),
      // The first picture waits a frame's time, like every other: by then the program has
      // usually drawn its start-up picture, which then goes whole once rather than in pieces.
      last_present_us_(front_->now_us()),
      progress_told_real_us_(front_->now_us()),
      muted_(settings.muted) {
  if (settings.start_at_us > 0) {
    // The script's own commands up to the moment, at full speed; what is shown starts there.
    state_ = LoopState::CatchingUp;
    timeline_.start_at(std::min(settings.start_at_us, max_time_us_));
  }
  rewind_.watch([this](int64_t replay_us) { look_while_replaying(replay_us); });
  say_status();
}

void PacedLoop::change(LoopEvent event) {
  const LoopState next = next_state(state_, event);
  if (next == state_) return;
  enter(next, std::exchange(state_, next));
  say_status();
}

// What entering a state does, coming from another.
void PacedLoop::enter(LoopState state, LoopState from) {
  const int64_t now = front_->now_us();
  switch (state) {
    case LoopState::Live:
      if (from == LoopState::FastForward) return;  // the clock has followed it all along
      pacer_.resume(now);
      front_->hold_tone(false);
      return;
    case LoopState::Paused:
      if (from == LoopState::Stepping) {
        // The step's end: program time stands there.
        pacer_.keep_pace(at_us_, now, true);
        tell_moment(now, true);
        return;
      }
      pacer_.pause(now);
      front_->hold_tone(true);
      return;
    case LoopState::FastForward:
      pacer_.start_fast_forward(at_us_, now, front_->sees_key_release());
      return;
    case LoopState::Rewinding:
      // The program stands still while pictures of its past are shown, which depend only on the
      // keys stamped so far.
      rewind_.start(at_us_, now, pacer_.factor(), front_->sees_key_release(),
                    timeline_.keys_until(at_us_), services_->display());
      pacer_.pause(now);
      front_->hold_tone(true);
      return;
    case LoopState::CatchingUp:
      progress_told_real_us_ = now;
      return;
    case LoopState::Stepping:
    case LoopState::Ended:
      return;
  }
}

int64_t PacedLoop::advance(Services& services, int64_t until_us, bool wake_on_key) {
  services_ = &services;
  const int64_t start = services.now_us();
  Wait wait{std::max(until_us, start), 0, wake_on_key, start};
  wait.stop_at = std::min(wait.target, max_time_us_);
  wait_start_us_ = start;
  wait_stop_us_ = wait.stop_at;
  timeline_.note_drawing(services.display(), start);
  if (state_ == LoopState::CatchingUp) {
    if (const auto result = run_catching_up(services, wait)) return *result;
  }
  for (;;) {
    if (const auto result = turn(services, wait)) return *result;
  }
}

// Catching up, the wait runs unpaced; the one that reaches the moment goes on live from there.
std::optional<int64_t> PacedLoop::run_catching_up(Services& services, Wait& wait) {
  const UnpacedWait caught = catch_up(services, wait.target, wait.wake_on_key);
  timeline_.reached(caught.reached);
  if (timeline_.asked()) go_back();  // a seek back while catching up
  if (!caught.at_limit) return caught.reached;
  if (caught.reached >= max_time_us_) player_.end_of_run_time(max_time_us_);
  wait.reached = caught.reached;
  return std::nullopt;
}

std::optional<int64_t> PacedLoop::turn(Services& services, Wait& wait) {
  at_us_ = wait.reached;
  timeline_.reached(wait.reached);
  int64_t now = front_->now_us();
  if (!hurrying() || looks_.due(now, wait.reached)) {
    look(display_shown(services.display()), now, wait.reached);
  }
  now = front_->now_us();
  if (ending()) end_now(services, wait, now);
  demo_check(wait.reached, now);
  if (timeline_.asked()) go_back();
  switch (state_) {
    case LoopState::Rewinding:
      show_rewind(now);
      return std::nullopt;
    case LoopState::Paused: {
      // No program time passes: no script command is due, and keys typed meanwhile wait in the
      // buffer for the program, which sees them at the time of the pause.
      const int64_t picture = picture_wake(services.display(), now);
      tell_moment(now, false);
      sleep_for(std::min(picture, demo_wake()), now);
      return std::nullopt;
    }
    case LoopState::Live:
    case LoopState::FastForward:
    case LoopState::Stepping:
    // Neither comes here: catching up ends before the wait's first turn (advance), and the held
    // end has its turns of its own (held_turn).
    case LoopState::CatchingUp:
    case LoopState::Ended:
      break;
  }
  return run_on(services, wait, now);
}

// Live, fast-forwarding or stepping: program time passes up to where the state lets it.
std::optional<int64_t> PacedLoop::run_on(Services& services, Wait& wait, int64_t& real_now) {
  // A step (or a seek forward) lets program time pass up to its end, at full speed, and stays
  // paused there.
  const bool stepping = state_ == LoopState::Stepping;
  const int64_t until = stepping ? std::min(pacer_.step_until_us(), wait.stop_at)
                                 : std::clamp(horizon(wait, real_now), wait.reached, wait.stop_at);
  wait.reached = play(services, wait.reached, until, wait.wake_on_key);
  if (stepping && wait.reached >= pacer_.step_until_us()) {
    at_us_ = wait.reached;
    change(LoopEvent::StepDone);
  }
  const bool out_of_pace = state_ == LoopState::FastForward;
  if (wait.wake_on_key && !services.keyboard().empty()) {
    pacer_.keep_pace(wait.reached, real_now, out_of_pace);
    return wait.reached;
  }
  const int64_t picture = picture_wake(services.display(), real_now);
  tell_moment(real_now, false);
  if (wait.reached >= wait.stop_at) {
    pacer_.keep_pace(wait.stop_at, real_now, out_of_pace);
    if (reaches_limit(wait.target, max_time_us_)) player_.end_of_run_time(wait.stop_at);
    return wait.target;
  }
  sleep_for(stepping ? real_now : std::min(picture, run_wake(wait, real_now)), real_now);
  return std::nullopt;
}

// When a live or fast-forwarding run has something to do next.
int64_t PacedLoop::run_wake(const Wait& wait, int64_t real_now) const {
  int64_t wake = Platform::kForever;
  if (state_ == LoopState::FastForward) {
    wake = pacer_.fast_forward_wake(real_now, wait.reached, looks_.next_real_us());
  } else {
    const RealTimeMap& clock = pacer_.clock();
    wake = clock.real_time_of(wait.stop_at);
    // A key still waiting for room is due again only once the program has read a key.
    const int64_t script_due = next_due();
    if (script_due > wait.reached && script_due < wait.stop_at) {
      wake = std::min(wake, clock.real_time_of(script_due));
    }
  }
  return std::min(wake, demo_wake());
}

void PacedLoop::sleep_for(int64_t wake, int64_t real_now) {
  if (wake <= real_now) return;
  front_->sleep_until(wake);
  looks_.look_soon();  // what ended the sleep is looked at before the run goes on
}

void PacedLoop::start_tone(double frequency_hz, double seconds) {
  // The tone lasts its program time; fast-forward, a step and catching up have no time to sound
  // it in.
  if (muted_ || state_ != LoopState::Live) return;
  front_->start_tone(frequency_hz, seconds / pacer_.factor());
}

// The person ended the run (or a signal did): it ends at the program time the clock has reached,
// within the wait going on, whose script commands due by then still run.
void PacedLoop::end_now(Services& services, const Wait& wait, int64_t real_now) {
  int64_t end = wait.reached;
  if (state_ == LoopState::Live || state_ == LoopState::FastForward) {
    end = std::clamp(pacer_.clock().program_time_at(real_now), wait.reached, wait.stop_at);
    end = play(services, wait.reached, end, false);
  }
  if (ending_ == Ending::EndProgram) hold_end_of(services, end);
  throw ProgramExit{0, end};
}

// Program time the run may reach by `real_now`: the clock's, or during fast-forward as far as its
// rate has taken it (a wait for a key jumps to the next key the script or the kept keys type, or
// to the run's time limit, as nothing else could end it sooner), but never past the next look at
// the input. A wait too short to sleep is not slept.
int64_t PacedLoop::horizon(const Wait& wait, int64_t real_now) {
  if (state_ == LoopState::FastForward) {
    const int64_t next_key =
        wait.target == Platform::kForever ? std::min(next_due(), wait.stop_at) : Platform::kForever;
    const int64_t goal = pacer_.fast_forward_goal(real_now, at_us_, next_key);
    say_status();  // its rate may have doubled
    return std::min(goal, looks_.next_program_us());
  }
  const RealTimeMap& clock = pacer_.clock();
  const bool not_worth_a_sleep =
      clock.real_time_of(wait.stop_at) - real_now < front_->shortest_sleep_us();
  return not_worth_a_sleep && wait.stop_at < max_time_us_ ? wait.stop_at
                                                          : clock.program_time_at(real_now);
}

int64_t PacedLoop::play(Services& services, int64_t from, int64_t until, bool wake_on_key) {
  return timeline_.play(player_, services, from, until, wake_on_key);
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

// During fast-forward no more pictures than a display shows: the run's time goes to the program.
int64_t PacedLoop::picture_interval_us() const {
  const int64_t frame = front_->frame_interval_us();
  return state_ == LoopState::FastForward ? std::max(frame, kFastForwardFrameUs) : frame;
}

void PacedLoop::say_status() {
  if (state_ == LoopState::CatchingUp) return;  // its progress is told as it goes
  const bool rewinding = state_ == LoopState::Rewinding;
  std::string status = state_ == LoopState::Ended ? ended_note_
                       : rewinding                ? rewinding_status(rewind_.moment_us())
                                                  : run_status(paused(), pacer_.factor(),
                                                fast_forward() ? pacer_.fast_forward_rate() : 0);
  if (demo_ && !rewinding) status = demo_->status(status);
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
