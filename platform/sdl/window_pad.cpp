#include "platform/sdl/window_pad.h"

#include <algorithm>

#include "services/keyboard.h"

namespace scr {
namespace {

// Past a third of its travel a stick or trigger is pressed; below a quarter let go again.
constexpr int kPressedAt = 32767 / 3;
constexpr int kLetGoBelow = 32767 / 4;

std::optional<PadInput> button_input(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadInput::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadInput::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadInput::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadInput::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return PadInput::A;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadInput::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadInput::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
      return PadInput::Start;
    default:
      return std::nullopt;
  }
}

uint32_t bit(PadInput input) {
  return 1u << static_cast<int>(input);
}

}  // namespace

WindowPad::WindowPad() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

WindowPad::~WindowPad() {
  for (const Open& o : controllers_) SDL_GameControllerClose(o.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool WindowPad::handle(const SDL_Event& event, int64_t now_us, PadOutcome& out) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      const bool known = std::any_of(controllers_.begin(), controllers_.end(),
                                     [&](const Open& o) { return o.id == id; });
      if (known) {
        SDL_GameControllerClose(controller);  // opened twice: once is enough
      } else {
        controllers_.push_back({id, controller});
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto gone = std::find_if(controllers_.begin(), controllers_.end(),
                                     [&](const Open& o) { return o.id == event.cdevice.which; });
      if (gone != controllers_.end()) {
        // What it held is let go with it.
        for (int i = 0; i <= static_cast<int>(PadInput::RightTrigger); ++i) {
          if ((gone->pressed & (1u << i)) != 0) meaning_.release(static_cast<PadInput>(i), out);
        }
        SDL_GameControllerClose(gone->controller);
        controllers_.erase(gone);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto input = button_input(event.cbutton.button)) {
        set(event.cbutton.which, *input, event.type == SDL_CONTROLLERBUTTONDOWN, now_us, out);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(event.caxis.which, event.caxis.axis, event.caxis.value, now_us, out);
      return true;
    default:
      return false;
  }
}

void WindowPad::axis(SDL_JoystickID pad, int axis, int value, int64_t now_us, PadOutcome& out) {
  const auto is_pressed = [&](PadInput input, int travel) {
    const auto at = std::find_if(controllers_.begin(), controllers_.end(),
                                 [&](const Open& o) { return o.id == pad; });
    const bool was = at != controllers_.end() && (at->pressed & bit(input)) != 0;
    return was ? travel >= kLetGoBelow : travel >= kPressedAt;
  };
  const auto along = [&](PadInput negative, PadInput positive) {
    set(pad, negative, is_pressed(negative, -value), now_us, out);
    set(pad, positive, is_pressed(positive, value), now_us, out);
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      along(PadInput::Left, PadInput::Right);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      along(PadInput::Up, PadInput::Down);  // down the stick is positive
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      set(pad, PadInput::LeftTrigger, is_pressed(PadInput::LeftTrigger, value), now_us, out);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      set(pad, PadInput::RightTrigger, is_pressed(PadInput::RightTrigger, value), now_us, out);
      break;
    default:
      break;
  }
}

void WindowPad::set(SDL_JoystickID pad, PadInput input, bool down, int64_t now_us,
                    PadOutcome& out) {
  const auto at = std::find_if(controllers_.begin(), controllers_.end(),
                               [&](const Open& o) { return o.id == pad; });
  if (at == controllers_.end()) return;
  const bool was = (at->pressed & bit(input)) != 0;
  if (down == was) return;
  at->pressed ^= bit(input);
  if (down) {
    meaning_.press(input, now_us, out);
  } else {
    meaning_.release(input, out);
  }
}

void WindowPad::let_go(PadOutcome& out) {
  for (Open& o : controllers_) o.pressed = 0;
  meaning_.let_go(out);
}

}  // namespace scr
