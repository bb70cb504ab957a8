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
  if (ended_note_.empty() || services_ == nullptr || quit_ || stop_requested()) return;
  hold_end(*services_, at_us);
}

// The front end ended the program (Escape where it reads no keys): held as the program's own end.
void PacedLoop::hold_end_of(Services& services, int64_t at_us) {
  quit_ = false;
  program_ends_ = false;
  demo_on_end(at_us);  // a demo starts again instead
  if (ended_note_.empty() || stop_requested()) return;
  hold_end(services, at_us);
}

// The program has ended itself at `at_us`: its last picture stays, with the note, until a key
// closes it (returning: the program's end goes on to end the process) or the person goes back
// (RunRestart, as from a live run).
void PacedLoop::hold_end(Services& services, int64_t at_us) {
  // Run up to here unseen (--start-at beyond the end): it is seen now.
  if (mode_ == Mode::CatchingUp) go_live(at_us);
  at_us_ = at_us;
  furthest_us_ = std::max(furthest_us_, at_us);
  set_fast_forward(false);
  step_until_us_ = -1;
  mode_ = Mode::Ended;
  say_status();
  tell_moment(front_->now_us(), true);
  InputSink& loop = *this;
  for (;;) {
    const int64_t now = front_->now_us();
    HeldInput input(loop, mode_ == Mode::Rewinding);
    leave_out_standing_still(now);
    front_->look(display_shown(services.display()), input);
    leave_out_standing_still(front_->now_us());
    if (input.closes() || quit_ || stop_requested()) return;
    if (pending_restart_) restart(*pending_restart_);
    if (mode_ == Mode::Rewinding) {
      show_rewind(front_->now_us());
      continue;
    }
    if (mode_ != Mode::Ended) {
      // A rewind let go before it showed a picture of the past: still the end.
      mode_ = Mode::Ended;
      shown_.forget();
      say_status();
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
  }
}

}  // namespace scr
