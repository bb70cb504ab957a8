#include "platform/sdl/window_pad.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace scr {
namespace {

struct ButtonRow {
  SDL_GameControllerButton sdl;
  PadButton pad;
};
constexpr std::array kButtons{
    ButtonRow{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    ButtonRow{SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    ButtonRow{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    ButtonRow{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
    ButtonRow{SDL_CONTROLLER_BUTTON_A, PadButton::A},
    ButtonRow{SDL_CONTROLLER_BUTTON_B, PadButton::B},
    ButtonRow{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    ButtonRow{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    ButtonRow{SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    ButtonRow{SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
};

// An axis as -1 .. 1 (a trigger 0 .. 1).
double axis(SDL_GameController* pad, SDL_GameControllerAxis which) {
  return SDL_GameControllerGetAxis(pad, which) / 32767.0;
}

// The reading farther from rest, so that a stick at rest on one pad does not hide another's.
double farther(double a, double b) {
  return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

WindowPads::WindowPads(std::span<const PadKey> program_keys) : translator_(program_keys) {
  subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

WindowPads::~WindowPads() {
  pads_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowPads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; a pad already open (added again) is not opened twice.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
      for (const PadPtr& pad : pads_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == id) return;
      }
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        pads_.emplace_back(pad);
      }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // `which` is the instance id here.
      std::erase_if(pads_, [&](const PadPtr& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) ==
               event.cdevice.which;
      });
      return;
    case SDL_CONTROLLERBUTTONDOWN:
      for (const ButtonRow& row : kButtons) {
        if (row.sdl == event.cbutton.button)
          pressed_since_[static_cast<std::size_t>(row.pad)] = true;
      }
      return;
    default:
      return;
  }
}

PadState WindowPads::read() const {
  PadState state;
  for (const PadPtr& pad : pads_) {
    for (const ButtonRow& row : kButtons) {
      if (SDL_GameControllerGetButton(pad.get(), row.sdl) != 0) state.set(row.pad, true);
    }
    state.stick_x = farther(state.stick_x, axis(pad.get(), SDL_CONTROLLER_AXIS_LEFTX));
    state.stick_y = farther(state.stick_y, axis(pad.get(), SDL_CONTROLLER_AXIS_LEFTY));
    state.left_trigger =
        std::max(state.left_trigger, axis(pad.get(), SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.right_trigger =
        std::max(state.right_trigger, axis(pad.get(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  }
  return state;
}

bool WindowPads::look(int64_t now_us, InputSink& input) {
  const PadState now = read();
  bool help = false;
  // A press that was let go before this look is seen pressed, then let go.
  PadState pressed = now;
  bool missed = false;
  for (std::size_t i = 0; i < kPadButtonCount; ++i) {
    missed = missed || (pressed_since_[i] && !now.buttons[i]);
    pressed.buttons[i] = pressed.buttons[i] || pressed_since_[i];
  }
  pressed_since_ = {};
  if (missed) help = pass_on(translator_.update(pressed, now_us), input);
  // With no pad (none plugged in, or the last one pulled out) everything is let go.
  help = pass_on(translator_.update(now, now_us), input) || help;
  return help;
}

}  // namespace scr
