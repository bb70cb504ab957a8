// What a game controller's presses mean to a run, whichever front end reads the controller: the
// d-pad and the left stick as the arrow keys (repeating while held, as keys do), A as Enter, the
// shoulder buttons as Page Up / Page Down, Start as pause, the triggers held as rewind and
// fast-forward.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/front_end.h"

namespace scr {

// What a controller has that a run reads.
enum class PadInput {
  Up,
  Down,
  Left,
  Right,
  A,
  LeftShoulder,
  RightShoulder,
  Start,
  LeftTrigger,
  RightTrigger,
};

// What the pad's presses mean, in the order they came: keys for the program and what the
// person asks of the run.
struct PadOutcome {
  std::vector<Key> keys;
  std::vector<Control> controls;
};

// The meaning of presses and releases, with the arrows' repeat; times are microseconds of any
// monotonic clock.
class PadMeaning {
 public:
  // A key repeats after this long held, then this often, as a keyboard's does.
  static constexpr int64_t kRepeatDelayUs = 500'000;
  static constexpr int64_t kRepeatIntervalUs = 33'000;

  void press(PadInput input, int64_t now_us, PadOutcome& out);
  void release(PadInput input, PadOutcome& out);
  // The repeats due by now.
  void repeat(int64_t now_us, PadOutcome& out);
  // When the next repeat is due; none while no arrow is held.
  std::optional<int64_t> deadline_us() const;
  // Everything let go (the window lost the focus, the controller went away).
  void let_go(PadOutcome& out);

 private:
  struct Held {
    PadInput input;
    int64_t next_us;
  };
  std::vector<Held> held_;  // arrows held, for their repeat
  bool rewinding_ = false, fast_forwarding_ = false;
};

}  // namespace scr
