/*
 * Adds up program time under a rate that changes in steps, each stretch counted at the rate that
 * held during it.
 */
#include "platform/common/held_rate.h"

#include <algorithm>

namespace scr {

namespace {

// Beyond any run's length: a rate held for ever stops doubling here rather than overflow.
constexpr double kTopRate = 1e12;

}  // namespace

void HeldRate::start(double rate, int64_t real_now, bool doubling_while_held) {
  rate_ = rate;
  covered_us_ = 0;
  last_real_us_ = real_now;
  next_doubling_us_ = real_now + kDoublingUs;
  doubling_ = doubling_while_held;
}

void HeldRate::go_to(int64_t real_now, bool keeping_up) {
  if (real_now <= last_real_us_) return;
  // A late call settles every passed half second in turn: from rate 4, keeping up, 1.2 s of
  // holding adds 2, 4 and 3.2 s.
  while (doubling_ && real_now >= next_doubling_us_) {
    covered_us_ += rate_ * static_cast<double>(next_doubling_us_ - last_real_us_);
    last_real_us_ = next_doubling_us_;
    next_doubling_us_ += kDoublingUs;
    if (keeping_up) rate_ = std::min(rate_ * 2, kTopRate);
  }
  covered_us_ += rate_ * static_cast<double>(real_now - last_real_us_);
  last_real_us_ = real_now;
}

// Moving both marks adds no program time and brings no doubling nearer.
void HeldRate::stood_still(int64_t for_us) {
  last_real_us_ += for_us;
  next_doubling_us_ += for_us;
}

}  // namespace scr
