// The loop hurrying: fast-forward, catching up to a moment and the replays that make a rewind's
// pictures run without sleeping, for as long as the machine takes. They look at the input and
// the stop flag as promptly as the live loop does (a closed window, Ctrl+Q, a signal end the run
// at once), let the front end's own events run (a browser's page stays responsive), and say how
// far they have got.
#include <algorithm>

#include "platform/common/paced_loop.h"
#include "platform/common/run_status.h"
#include "services/services.h"

namespace scr {

namespace {

// How often the progress of catching up is told.
constexpr int64_t kProgressIntervalUs = 250'000;
// Far longer than any sleep between two looks: the process stood still meanwhile.
constexpr int64_t kStoodStillUs = 250'000;

}  // namespace

void PacedLoop::look(const Display& display, int64_t real_now, int64_t reached) {
  look_at_input(display, *this, real_now);
  looks_.looked(real_now, reached);
  if (hurrying()) yield_if_due(real_now);
}

void PacedLoop::look_at_input(const Display& display, InputSink& input, int64_t real_now) {
  leave_out_standing_still(real_now);
  front_->look(display, input);
  leave_out_standing_still(front_->now_us());  // a terminal's suspend happens in its look
}

void PacedLoop::yield_if_due(int64_t real_now) {
  if (real_now < next_yield_real_us_) return;
  front_->yield();
  next_yield_real_us_ = front_->now_us() + front_->frame_interval_us();
}

// Catching up, between two of the program's waits: a stop ends the run where it has got to, as
// a stop while live does.
void PacedLoop::look_while_catching_up(const Display& display, int64_t reached) {
  const int64_t now = front_->now_us();
  if (!looks_.due(now, reached)) return;
  look(display_shown(display), now, reached);
  if (ending()) throw ProgramExit{0, reached};
  show_progress(now, reached);
}

void PacedLoop::show_progress(int64_t real_now, int64_t reached) {
  // A short catch-up (a rewind let go of a few seconds back) says nothing: it is over at once.
  if (real_now - progress_told_real_us_ < kProgressIntervalUs) return;
  progress_told_real_us_ = real_now;
  status_ = catching_up_status(reached, timeline_.catch_up_to_us());
  front_->show_status(status_);
}

// In the middle of a replay for the rewind's pictures, after each of its waits. Whatever the
// input did that ends the rewind (a key, the rewind let go, Ctrl+Home, the run ended) ends the
// replay too; the loop takes it from there.
void PacedLoop::look_while_replaying(int64_t replay_us) {
  const int64_t now = front_->now_us();
  if (!replay_looks_.due(now, replay_us)) return;
  look_at_input(display_shown(services_->display()), *this, now);
  replay_looks_.looked(now, replay_us);
  yield_if_due(now);
  if (ending() || state_ != LoopState::Rewinding || timeline_.asked()) throw ReplayAbandoned{};
}

// What the person sees, which a screenshot taken at the look is of: the program's display, but
// while rewinding, catching up or holding the end the picture shown last, which is not the
// program's.
const Display& PacedLoop::display_shown(const Display& program) {
  switch (state_) {
    case LoopState::Live:
    case LoopState::Paused:
    case LoopState::Stepping:
    case LoopState::FastForward:
      return program;
    case LoopState::CatchingUp:
    case LoopState::Rewinding:
    case LoopState::Ended:
      break;
  }
  shown_screen_.bits_for_writing(shown_screen_.visible_page()) = shown_.shown();
  shown_screen_.touch(shown_screen_.visible_page());
  return shown_screen_;
}

// A gap between two looks far longer than any sleep is the process stopped (SIGSTOP, a terminal's
// Ctrl+Z), not time the person held the rewind: the rewind goes on from where it stood.
void PacedLoop::leave_out_standing_still(int64_t real_now) {
  const int64_t gap = real_now - alive_real_us_;
  alive_real_us_ = real_now;
  if (state_ == LoopState::Rewinding && gap > kStoodStillUs) rewind_.stood_still(gap);
}

}  // namespace scr
