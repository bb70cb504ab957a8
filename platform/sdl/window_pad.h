// Game controllers in the window (what their presses mean: platform/common/pad_meaning.h).
// Controllers come and go while the window runs (SDL's GameController, hot-plugged); several at
// once are read alike.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/pad_meaning.h"

namespace scr {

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
