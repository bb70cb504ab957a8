// The window's game controllers: SDL's GameController subsystem, pads plugged in and out while
// the window runs, their buttons, stick and triggers read at each look and turned into keys and
// controls by the shared translation (platform/common/pad_controls.h).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/common/front_end.h"
#include "platform/common/pad_controls.h"

namespace scr {

class WindowPads {
 public:
  // Opens the subsystem (its pads come as SDL_CONTROLLERDEVICEADDED events); without it the
  // window runs without pads.
  explicit WindowPads(std::span<const PadKey> program_keys);
  WindowPads(const WindowPads&) = delete;
  WindowPads& operator=(const WindowPads&) = delete;
  ~WindowPads();

  // A pad plugged in or out, or a button pressed (which a look might otherwise miss, were it let
  // go before). Other events are left alone.
  void handle(const SDL_Event& event);
  // The pads as they are now, after the events have been handled; returns whether the help was
  // asked for.
  bool look(int64_t now_us, InputSink& input);
  // When a held button's repeat is due: the window's sleep ends then.
  int64_t next_due_us() const { return translator_.next_due_us(); }

 private:
  struct Closer {
    void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
  };
  using PadPtr = std::unique_ptr<SDL_GameController, Closer>;

  PadState read() const;

  bool subsystem_ = false;
  std::vector<PadPtr> pads_;
  PadTranslator translator_;
  // Buttons pressed since the last look: counted as pressed at it even if let go meanwhile.
  std::array<bool, kPadButtonCount> pressed_since_{};
};

}  // namespace scr
