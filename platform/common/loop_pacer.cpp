#include "platform/common/loop_pacer.h"

#include <algorithm>

#include "services/platform.h"

namespace scr {

namespace {

// Fast-forward starts at this many times the speed factor.
constexpr double kFastForwardFactor = 4;
// A fast-forward no further behind its rate than this much of it keeps up.
constexpr int64_t kKeepingUpRealUs = 50'000;

}  // namespace

LoopPacer::LoopPacer(int64_t real_now_us, double speed)
    : clock_(real_now_us, speed), start_speed_(clock_.factor()) {}  // within the clock's range

void LoopPacer::change_speed(Control control, int64_t real_now_us) {
  const double factor = control == Control::SpeedUp     ? clock_.factor() * 2
                        : control == Control::SpeedDown ? clock_.factor() / 2
                                                        : start_speed_;
  clock_.set_factor(factor, real_now_us);
}

void LoopPacer::pause(int64_t real_now_us) {
  clock_.pause(real_now_us);
  step_until_us_ = -1;
}

void LoopPacer::resume(int64_t real_now_us) {
  clock_.resume(real_now_us);
  held_ = false;
  step_until_us_ = -1;
}

void LoopPacer::start_fast_forward(int64_t at_us, int64_t real_now_us, bool doubling_while_held) {
  fast_forward_rate_.start(kFastForwardFactor * clock_.factor(), real_now_us, doubling_while_held);
  fast_forward_from_us_ = at_us;
  fast_forward_target_us_ = at_us;
  fast_forward_goal_us_ = at_us;
}

// While the run keeps up, the rate doubles as it is held; once the machine cannot follow, it sets
// the pace.
int64_t LoopPacer::fast_forward_goal(int64_t real_now_us, int64_t reached, int64_t next_key_us) {
  const double lag = static_cast<double>(fast_forward_target_us_ - reached);
  fast_forward_rate_.go_to(
      real_now_us, lag <= fast_forward_rate_.rate() * static_cast<double>(kKeepingUpRealUs));
  const double covered = fast_forward_rate_.covered_us();
  fast_forward_target_us_ =
      covered < static_cast<double>(Platform::kForever - fast_forward_from_us_)
          ? fast_forward_from_us_ + static_cast<int64_t>(covered)
          : Platform::kForever;
  const int64_t rate_time = std::max(fast_forward_target_us_, reached);
  fast_forward_goal_us_ =
      next_key_us == Platform::kForever ? rate_time : std::max(rate_time, next_key_us);
  return fast_forward_goal_us_;
}

void LoopPacer::keep_pace(int64_t program_us, int64_t real_now_us, bool out_of_pace) {
  if (out_of_pace) {
    clock_.restart(program_us, real_now_us);
  } else {
    clock_.reached(program_us, real_now_us);
  }
}

}  // namespace scr
