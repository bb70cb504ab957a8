// The loop's pacer: how program time goes on the real clock. The clock and its speed, the pause
// (the person's, or the front end's while it shows its help), a step's end, and fast-forward's
// rate and how far it has taken the run. The loop's state (loop_state.h) says which of them
// holds; the pacer keeps their numbers.
#pragma once

#include <cstdint>

#include "platform/common/front_end.h"
#include "platform/common/held_rate.h"
#include "platform/common/real_time_map.h"

namespace scr {

class LoopPacer {
 public:
  LoopPacer(int64_t real_now_us, double speed);

  RealTimeMap& clock() { return clock_; }
  const RealTimeMap& clock() const { return clock_; }
  double factor() const { return clock_.factor(); }
  // SpeedUp, SpeedDown or SpeedReset.
  void change_speed(Control control, int64_t real_now_us);
  void reset_speed(int64_t real_now_us) { clock_.set_factor(start_speed_, real_now_us); }

  // Program time stands still from the pause to the resume.
  void pause(int64_t real_now_us);
  void resume(int64_t real_now_us);
  // The pause is the front end's, while it shows something to read over the picture (its help),
  // which putting it away ends, unlike the person's own pause. A resume ends it too.
  void set_held(bool held) { held_ = held; }
  bool held_by_front_end() const { return held_; }

  // Stepping: paused, program time to pass at full speed up to `until_us`.
  void step_to(int64_t until_us) { step_until_us_ = until_us; }
  int64_t step_until_us() const { return step_until_us_; }

  // Fast-forward from program time `at_us`, its rate doubling while held where the key's release
  // is seen.
  void start_fast_forward(int64_t at_us, int64_t real_now_us, bool doubling_while_held);
  // A further press where releases are not seen.
  void double_fast_forward() { fast_forward_rate_.double_rate(); }
  double fast_forward_rate() const { return fast_forward_rate_.rate(); }
  // How far fast-forward goes by `real_now_us`, the run at `reached`: as far as its rate has
  // taken it, or in a wait for a key (`next_key_us`, kForever in other waits) on to that key.
  int64_t fast_forward_goal(int64_t real_now_us, int64_t reached, int64_t next_key_us);
  // Short of where fast-forward is going the run goes on at once; there, it waits for
  // `next_look_us`.
  int64_t fast_forward_wake(int64_t real_now_us, int64_t reached, int64_t next_look_us) const {
    return reached < fast_forward_goal_us_ ? real_now_us : next_look_us;
  }

  // Program time `program_us` is reached at `real_now_us`; `out_of_pace` after fast-forward or
  // a step, where the clock goes on from there.
  void keep_pace(int64_t program_us, int64_t real_now_us, bool out_of_pace);

 private:
  RealTimeMap clock_;
  double start_speed_;
  bool held_ = false;
  int64_t step_until_us_ = -1;
  HeldRate fast_forward_rate_;
  int64_t fast_forward_from_us_ = 0;    // where it began
  int64_t fast_forward_target_us_ = 0;  // where its rate has taken it
  int64_t fast_forward_goal_us_ = 0;    // where it is going: there, or to the next key typed
};

}  // namespace scr
