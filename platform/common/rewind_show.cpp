/*
 * Turns the time the rewind is held into a frame boundary in the past, and that boundary into a
 * screen. The start call fixes the departure point and rate, frame_due picks the boundary, and
 * screen_at fetches its picture. Only shown moves the position that moment_us and let_go read.
 */
#include "platform/common/rewind_show.h"

#include <algorithm>
#include <utility>

#include "recording/frame_timing.h"

namespace scr {

namespace {

// Rewinding starts going back this many times faster than the run goes forward.
constexpr double kRewindFactor = 2;

// The frame boundary at or before `us`.
int64_t frame_at_or_before(int64_t us) {
  return std::max<int64_t>(frame_timing::first_index_after(std::max<int64_t>(us, 0)) - 1, 0);
}

}  // namespace

void RewindShow::start(int64_t from_us, int64_t real_now_us, double factor,
                       bool doubling_while_held, Script keys, const Display& display) {
  from_us_ = from_us;
  real_start_us_ = real_now_us;
  factor_ = factor;
  rate_.start(kRewindFactor * factor, real_now_us, doubling_while_held);
  // No picture yet: until shown sets an index, moment_us answers from_us_ and let_go leaves
  // back_to_us empty.
  index_ = -1;
  keys_ = std::move(keys);
  pictures_.forget();
  if (view_ != nullptr) {
    view_start_us_ = view_->time_of(from_us);
    last_shown_ = display.bits(display.visible_page());
  }
}

void RewindShow::stood_still(int64_t gap_us) {
  rate_.stood_still(gap_us);
  // Shifting the start by the gap keeps it out of view_time too.
  real_start_us_ += gap_us;
}

int64_t RewindShow::frame_due(int64_t real_now_us) {
  rate_.go_to(real_now_us, true);
  const double back = rate_.covered_us();
  // Compared as doubles before the cast, so a huge distance gives 0. From 5,000,000, going back
  // 2,000,000 gives 3,000,000.
  const int64_t moment =
      back < static_cast<double>(from_us_) ? from_us_ - static_cast<int64_t>(back) : 0;
  return frame_at_or_before(moment);
}

const Display* RewindShow::screen_at(int64_t index, const ProgramRun& run, int64_t real_now_us) {
  const Display::PageBits* picture = nullptr;
  try {
    picture = &pictures_.at(index, run, keys_);
  } catch (const ReplayAbandoned&) {
    return nullptr;
  }
  screen_.bits_for_writing(0) = *picture;
  screen_.touch(0);
  if (view_ != nullptr) {
    // The view gets the previous picture with the time the new one replaces it; let_go hands over
    // the last.
    view_->shown(last_shown_, view_time(real_now_us));
    last_shown_ = *picture;
  }
  return &screen_;
}

int64_t RewindShow::moment_us() const {
  return index_ >= 0 ? frame_timing::boundary_us(index_) : from_us_;
}

RewindShow::LetGo RewindShow::let_go(int64_t real_now_us, int64_t at_us) {
  LetGo go;
  if (view_ != nullptr) {
    go.view_us = view_time(real_now_us);
    view_->shown(last_shown_, go.view_us);
  }
  // Where no picture of the past was shown yet, the run goes on from where it stands.
  const int64_t moment = frame_timing::boundary_us(std::max<int64_t>(index_, 0));
  if (index_ >= 0 && moment < at_us) go.back_to_us = moment;
  return go;
}

int64_t RewindShow::view_time(int64_t real_now_us) const {
  const double since = static_cast<double>(real_now_us - real_start_us_) * factor_;
  // The cap keeps the cast within int64_t.
  return view_start_us_ + static_cast<int64_t>(std::min(since, 9e15));
}

}  // namespace scr
