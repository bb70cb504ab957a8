#include "platform/common/ended_hold.h"

#include <algorithm>

#include "platform/common/paced_loop.h"
#include "services/services.h"

namespace scr {

namespace {

// While the end is held nothing is due: the input is looked at this often, or sooner when it
// wakes the sleep.
constexpr int64_t kHeldLookUs = 100'000;

// The person's input while the end is held: going back reaches the loop, which goes back as from
// a live run; while it rewinds everything does. Any other key closes the picture.
class HeldInput final : public InputSink {
 public:
  HeldInput(InputSink& loop, bool rewinding) : loop_(loop), rewinding_(rewinding) {}

  bool closes() const { return closes_; }

  void key(Key key) override {
    if (rewinding_) {
      loop_.key(key);
    } else {
      closes_ = true;
    }
  }
  void control(Control control) override {
    if (closes_) return;
    if (rewinding_ || held_control(control) != HeldControl::Closes) {
      loop_.control(control);
    } else {
      closes_ = true;
    }
  }
  void seek(int64_t moment_us) override { loop_.seek(moment_us); }
  void picture_lost() override { loop_.picture_lost(); }

 private:
  InputSink& loop_;
  bool rewinding_;
  bool closes_ = false;
};

}  // namespace

std::string ended_text(std::string_view program) {
  return std::string(program) + " has ended";
}

std::string ended_note(std::string_view program) {
  return ended_text(program) +
         " \u2014 Ctrl+Left goes back, Ctrl+Home starts again, any other key closes";
}

HeldControl held_control(Control control) {
  switch (control) {
    case Control::RewindStart:
    case Control::RewindToggle:
    case Control::ToStart:
      return HeldControl::GoesBack;
    case Control::RewindStop:
    case Control::FastForwardStop:
    case Control::LetGo:
    case Control::Resumed:
    case Control::ToggleMute:
    case Control::Hold:
    case Control::Release:
      return HeldControl::Passes;
    case Control::TogglePause:
    case Control::SpeedUp:
    case Control::SpeedDown:
    case Control::SpeedReset:
    case Control::FastForwardStart:
    case Control::FastForwardToggle:
    case Control::Quit:
    case Control::EndProgram:
      break;
  }
  return HeldControl::Closes;
}

void PacedLoop::program_ended(int64_t at_us) {
  demo_on_end(at_us);  // a demo starts again instead
  player_.program_ended(at_us);
  // A run that is being ended (a signal, a closed window) ends at once.
  if (ended_note_.empty() || services_ == nullptr || ending()) return;
  hold_end(*services_, at_us);
}

// The front end ended the program (Escape where it reads no keys): held as the program's own end.
void PacedLoop::hold_end_of(Services& services, int64_t at_us) {
  ending_ = Ending::None;
  demo_on_end(at_us);  // a demo starts again instead
  if (ended_note_.empty() || stop_requested()) return;
  hold_end(services, at_us);
}

// The program has ended itself at `at_us`: its last picture stays, with the note, until a key
// closes it (returning: the program's end goes on to end the process) or the person goes back
// (RunRestart, as from a live run).
void PacedLoop::hold_end(Services& services, int64_t at_us) {
  // Run up to here unseen (--start-at beyond the end): it is seen now.
  if (state_ == LoopState::CatchingUp) go_live(at_us);
  at_us_ = at_us;
  timeline_.reached(at_us);
  change(LoopEvent::ProgramEnded);
  tell_moment(front_->now_us(), true);
  while (!held_turn(services)) {
  }
}

// One look while the end is held; true once it is over.
bool PacedLoop::held_turn(Services& services) {
  const int64_t now = front_->now_us();
  HeldInput input(*this, state_ == LoopState::Rewinding);
  look_at_input(display_shown(services.display()), input, now);
  if (input.closes() || ending()) return true;
  if (timeline_.asked()) go_back();
  if (state_ == LoopState::Rewinding) {
    show_rewind(front_->now_us());
    return false;
  }
  if (state_ != LoopState::Ended) {
    // A rewind let go before it showed a picture of the past: still the end.
    change(LoopEvent::ProgramEnded);
    shown_.forget();
  }
  int64_t wake = now + kHeldLookUs;
  if (shown_.may_have_changed(services.display())) {
    if (front_->present(services.display(), shown_)) {
      last_present_us_ = now;
    } else {
      wake = std::min(wake, now + front_->frame_interval_us());
    }
  }
  front_->sleep_until(wake);
  return false;
}

}  // namespace scr
