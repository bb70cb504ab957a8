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

// While hurrying, the input is looked at this often in real time, besides every
// kFastForwardLookUs of program time: as promptly as a live loop that sleeps between frames,
// seldom enough not to slow the program down.
constexpr int64_t kHurriedLookRealUs = 2'000;
// How often the progress of catching up is told.
constexpr int64_t kProgressIntervalUs = 250'000;
// Far longer than any sleep between two looks: the process stood still meanwhile.
constexpr int64_t kStoodStillUs = 250'000;

// A replay given up half-way: the person stopped rewinding, or the run, while it went on. Thrown
// through the program like RunRestart, and for the same reasons neither a ProgramExit nor a
// std::exception.
struct ReplayAbandoned {};

int64_t saturating_add(int64_t a, int64_t b) {
  return a > Platform::kForever - b ? Platform::kForever : a + b;
}

}  // namespace

bool PacedLoop::look_due(int64_t real_now, int64_t reached) const {
  return !hurrying() || real_now >= next_look_real_us_ || reached >= next_look_program_us_;
}

void PacedLoop::look(const Display& display, int64_t real_now, int64_t reached) {
  leave_out_standing_still(real_now);
  front_->look(display, *this);
  leave_out_standing_still(front_->now_us());  // a terminal's suspend happens in its look
  next_look_real_us_ = real_now + kHurriedLookRealUs;
  next_look_program_us_ = saturating_add(reached, kFastForwardLookUs);
  if (hurrying()) yield_if_due(real_now);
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
  if (!look_due(now, reached)) return;
  look(display_shown(display), now, reached);
  if (quit_ || stop_requested()) throw ProgramExit{0, reached};
  show_progress(now, reached);
}

// What the person asks for while the run is not yet where it is going: the run can be ended, and
// paused for when it gets there; the rest waits for the run to be there. Keys are kept for the
// program until then (key()).
void PacedLoop::control_while_catching_up(Control control) {
  if (control == Control::Quit || control == Control::EndProgram) quit_ = true;
  if (control == Control::TogglePause) paused_after_catch_up_ = !paused_after_catch_up_;
}

void PacedLoop::show_progress(int64_t real_now, int64_t reached) {
  // A short catch-up (a rewind let go of a few seconds back) says nothing: it is over at once.
  if (real_now - progress_told_real_us_ < kProgressIntervalUs) return;
  progress_told_real_us_ = real_now;
  status_ = catching_up_status(reached, catch_up_to_us_);
  front_->show_status(status_);
}

// In the middle of a replay for the rewind's pictures, after each of its waits. Whatever the
// input did that ends the rewind (a key, the rewind let go, Ctrl+Home, the run ended) ends the
// replay too; the loop takes it from there.
void PacedLoop::look_while_replaying(int64_t replay_us) {
  const int64_t now = front_->now_us();
  if (now < next_look_real_us_ && replay_us < replay_next_look_us_) return;
  leave_out_standing_still(now);
  front_->look(display_shown(services_->display()), *this);
  leave_out_standing_still(front_->now_us());
  next_look_real_us_ = now + kHurriedLookRealUs;
  replay_next_look_us_ = saturating_add(replay_us, kFastForwardLookUs);
  yield_if_due(now);
  if (quit_ || stop_requested() || mode_ != Mode::Rewinding || pending_restart_) {
    throw ReplayAbandoned{};
  }
}

// What the person sees, which a screenshot taken at the look is of: while live the program's
// display; while rewinding or catching up the picture shown last, which is not the program's.
const Display& PacedLoop::display_shown(const Display& program) {
  if (mode_ == Mode::Live) return program;
  shown_screen_.bits_for_writing(shown_screen_.visible_page()) = shown_.shown();
  shown_screen_.touch(shown_screen_.visible_page());
  return shown_screen_;
}

// A gap between two looks far longer than any sleep is the process stopped (SIGSTOP, a terminal's
// Ctrl+Z), not time the person held the rewind: the rewind goes on from where it stood.
void PacedLoop::leave_out_standing_still(int64_t real_now) {
  const int64_t gap = real_now - alive_real_us_;
  alive_real_us_ = real_now;
  if (mode_ != Mode::Rewinding || gap <= kStoodStillUs) return;
  rewind_rate_.stood_still(gap);
  rewind_real_start_us_ += gap;
}

// The picture at frame boundary `index` for the rewind; none when its replay was given up.
const Display::PageBits* PacedLoop::rewind_picture(int64_t index) {
  replay_next_look_us_ = kFastForwardLookUs;
  try {
    return &rewind_pictures_.at(index, run_, rewind_keys_);
  } catch (const ReplayAbandoned&) {
    return nullptr;
  }
}

}  // namespace scr
