// What the person asks of the run, as the front end found it at a look: keys for the program,
// the run's controls, a seek on a timeline.
#include <algorithm>

#include "platform/common/paced_loop.h"
#include "platform/common/run_messages.h"
#include "recording/frame_timing.h"
#include "services/services.h"

namespace scr {

void PacedLoop::key(Key key) {
  // Where no key is seen let go, any key ends a fast-forward or a rewind; a rewind's key goes no
  // further (the run it was typed into is going back).
  if (!front_->sees_key_release()) change(LoopEvent::FastForwardOff);
  if (state_ == LoopState::CatchingUp) {
    timeline_.keep_typed(key);
    return;
  }
  demo_person(true);
  if (state_ == LoopState::Rewinding) {
    stop_rewind(false);
    return;
  }
  timeline_.take_over(at_us_);
  services_->keyboard().press(key);
}

void PacedLoop::control(Control control) {
  if (state_ == LoopState::CatchingUp) {
    control_while_catching_up(control);
    return;
  }
  let_go_where_releases_are_unseen(control);
  demo_person(control);
  const int64_t now = front_->now_us();
  switch (control) {
    case Control::TogglePause:
      toggle_pause();
      break;
    case Control::SpeedUp:
    case Control::SpeedDown:
    case Control::SpeedReset:
      pacer_.change_speed(control, now);
      break;
    case Control::FastForwardStart:
    case Control::FastForwardToggle:
      fast_forward_pressed(control);
      break;
    case Control::FastForwardStop:
      change(LoopEvent::FastForwardOff);
      break;
    case Control::RewindStart:
    case Control::RewindToggle:
      rewind_pressed(control);
      break;
    case Control::RewindStop:
      if (state_ == LoopState::Rewinding) stop_rewind(false);
      break;
    case Control::LetGo:
      let_go();
      break;
    case Control::ToStart:
      if (timeline_.can_go_back()) timeline_.ask({0, stands_paused()});
      break;
    case Control::Resumed:
      // Program time goes on from where the program stood; a pause keeps its own time.
      if (!pacer_.clock().paused()) pacer_.keep_pace(at_us_, now, true);
      break;
    case Control::Hold:
    case Control::Release:
      hold(control == Control::Hold);
      break;
    case Control::ToggleMute:
      toggle_mute();
      break;
    case Control::Quit:
      ending_ = Ending::Quit;
      break;
    case Control::EndProgram:
      ending_ = Ending::EndProgram;
      break;
  }
  say_status();
}

// What the person asks for while the run is not yet where it is going: the run can be ended, and
// paused for when it gets there; the rest waits for the run to be there. Keys are kept for the
// program until then (key()).
void PacedLoop::control_while_catching_up(Control control) {
  if (control == Control::Quit || control == Control::EndProgram) ending_ = Ending::Quit;
  if (control == Control::TogglePause) timeline_.toggle_paused_once_there();
}

// Where releases are not seen (a terminal), a fast-forward or a rewind goes on until the next
// press of anything but its own key.
void PacedLoop::let_go_where_releases_are_unseen(Control control) {
  const bool toggles = control == Control::FastForwardToggle || control == Control::RewindToggle;
  if (front_->sees_key_release() || toggles) return;
  let_go();
}

void PacedLoop::toggle_pause() {
  if (state_ == LoopState::Rewinding) stop_rewind(true);
  if (paused()) {
    change(LoopEvent::Resume);
    return;
  }
  change(LoopEvent::Pause);
  // Paused before any time of this wait has passed, the program has already drawn what it drew
  // since the last one, which a headless run shows only once time passes in this wait: the run
  // stops a microsecond into it, where both show the same picture.
  if (state_ == LoopState::Paused && at_us_ == wait_start_us_) step_forward(at_us_ + 1);
}

// The front end shows something to read over the picture (its help): program time stands still
// until it is put away, unless the person had paused it themselves.
void PacedLoop::hold(bool on) {
  if (!on) {
    if (pacer_.held_by_front_end() && paused()) change(LoopEvent::Resume);
    pacer_.set_held(false);
    return;
  }
  if (paused() || state_ == LoopState::Ended) return;
  toggle_pause();
  pacer_.set_held(true);
}

void PacedLoop::fast_forward_pressed(Control control) {
  if (stands_paused()) {
    step_forward(-1);  // a frame on
  } else if (state_ == LoopState::FastForward && control == Control::FastForwardToggle) {
    pacer_.double_fast_forward();  // where releases are not seen, a further press
  } else {
    change(LoopEvent::FastForward);
  }
}

void PacedLoop::rewind_pressed(Control control) {
  if (stands_paused()) {
    step_back();  // a frame back
  } else if (state_ == LoopState::Rewinding) {
    if (control == Control::RewindToggle) rewind_.double_rate();
  } else {
    start_rewind();
  }
}

// The key holding a fast-forward or a rewind let go (or the focus lost).
void PacedLoop::let_go() {
  change(LoopEvent::FastForwardOff);
  if (state_ == LoopState::Rewinding) stop_rewind(false);
}

// Paused: program time passes to `to_us` (the next frame when -1) at full speed, and stays
// paused there.
void PacedLoop::step_forward(int64_t to_us) {
  const int64_t to =
      to_us >= 0 ? to_us : frame_timing::boundary_us(frame_timing::first_index_after(at_us_));
  pacer_.step_to(to);
  change(to > at_us_ ? LoopEvent::Step : LoopEvent::StepDone);
}

void PacedLoop::toggle_mute() {
  muted_ = !muted_;
  if (muted_) front_->cut_tone();
  front_->show_message(tone_message(muted_));
}

// Show the run at this moment, paused: back by going back, on by a step to it.
void PacedLoop::seek(int64_t moment_us) {
  const int64_t moment = std::clamp<int64_t>(moment_us, 0, timeline_.furthest_us());
  demo_person(false);
  if (state_ == LoopState::CatchingUp) {
    // The run goes on to the moment it was going to, then to this one if later, paused there.
    if (moment < at_us_ && timeline_.can_go_back()) timeline_.ask({moment, true, true});
    timeline_.catch_up_further(moment);
    return;
  }
  if (state_ == LoopState::Rewinding) stop_rewind(true);
  if (!paused()) change(LoopEvent::Pause);
  front_->hold_tone(true);
  if (moment < at_us_) {
    if (timeline_.can_go_back()) timeline_.ask({moment, true});
  } else {
    timeline_.cancel();
    step_forward(moment);
  }
  say_status();
}

}  // namespace scr
