// Game controllers in the window: the d-pad and the left stick as the arrow keys (repeating while
// held, as keys do), A as Enter, the shoulder buttons as Page Up / Page Down, Start as pause, the
// triggers held as rewind and fast-forward. Controllers come and go while the window runs (SDL's
// GameController, hot-plugged); several at once are read alike.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/front_end.h"

namespace scr {

// What a controller has that the window reads.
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

// The SDL side: opens the controllers as they are plugged in, closes them as they go, and turns
// their buttons and axes into presses and releases (a stick or trigger counts as pressed past
// a third of its travel, and as let go below a quarter, so that it never flickers).
class WindowPad {
 public:
  // Starts SDL's game controller subsystem; a machine without one simply reads no pad.
  WindowPad();
  WindowPad(const WindowPad&) = delete;
  WindowPad& operator=(const WindowPad&) = delete;
  ~WindowPad();

  // Whether `event` is a controller's; then what it means is in `out`.
  bool handle(const SDL_Event& event, int64_t now_us, PadOutcome& out);
  void repeat(int64_t now_us, PadOutcome& out) { meaning_.repeat(now_us, out); }
  std::optional<int64_t> deadline_us() const { return meaning_.deadline_us(); }
  void let_go(PadOutcome& out);
  int connected() const { return static_cast<int>(controllers_.size()); }

 private:
  void axis(SDL_JoystickID pad, int axis, int value, int64_t now_us, PadOutcome& out);
  void set(SDL_JoystickID pad, PadInput input, bool down, int64_t now_us, PadOutcome& out);

  struct Open {
    SDL_JoystickID id;
    SDL_GameController* controller;
    uint32_t pressed = 0;  // a bit per PadInput
  };
  bool started_ = false;
  std::vector<Open> controllers_;
  PadMeaning meaning_;
};

}  // namespace scr
