// Game controllers in the window: a controller as SDL shows one (its virtual joystick) plugged
// in, pressed and pulled out, alone and in a running window.
#include "platform/sdl/window_pad.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/keyboard.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"

namespace scr {
namespace {

Key ext(uint8_t scan) {
  return Key::extended(scan);
}

// Plugs in a controller SDL makes up, as a person would plug one in; its device index, or -1.
int attach_virtual_pad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    index_ = attach_virtual_pad();
    ASSERT_GE(index_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (index_ >= 0) detach();
  }
  void detach() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }
  // What the queued events mean to `pad`.
  PadOutcome events(WindowPad& pad, int64_t now_us = 0) {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    PadOutcome out;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      pad.handle(event, now_us, out);
    }
    return out;
  }
  void button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(int a, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
  }

  WindowPad pad_;  // first, so that the subsystem is up before the joystick comes
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, PluggedInPressedAndPulledOut) {
  events(pad_);
  ASSERT_EQ(pad_.connected(), 1);

  button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(events(pad_).keys, std::vector<Key>{Key::character(ascii::kEnter)});
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_TRUE(events(pad_).keys.empty());

  // The stick past a third of its travel is an arrow; back a little it is still held, back
  // to the middle let go.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 20'000);
  EXPECT_EQ(events(pad_).keys, std::vector<Key>{ext(scan::kRight)});
  axis(SDL_CONTROLLER_AXIS_LEFTX, 9'000);
  EXPECT_TRUE(events(pad_).keys.empty());
  EXPECT_NE(pad_.deadline_us(), std::nullopt);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  events(pad_);
  EXPECT_EQ(pad_.deadline_us(), std::nullopt);

  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30'000);
  EXPECT_EQ(events(pad_).controls, std::vector<Control>{Control::FastForwardStart});
  // Pulled out while the trigger is held: fast-forward ends with it.
  detach();
  EXPECT_EQ(events(pad_).controls, std::vector<Control>{Control::FastForwardStop});
  EXPECT_EQ(pad_.connected(), 0);
}

// In a running window: a controller plugged in while it runs, A and the right shoulder button
// pressed, reach the program as Enter and Page Down, in that order.
class WindowWithPad : public testing_support::WindowTest {};

TEST_F(WindowWithPad, APluggedInControllersButtonsReachTheProgram) {
  // SDL reads a controller for the window with the keyboard's focus, which an offscreen window
  // never has.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  int index = -1;
  SDL_Joystick* joystick = nullptr;
  const auto press = [&](int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  };
  Script script;
  const auto at = [&](double wait_ms, std::function<void(Services&)> hook) {
    script.commands.push_back(ScriptCommand::wait_ms(wait_ms));
    script.commands.push_back(ScriptCommand::call(std::move(hook)));
  };
  at(50, [&](Services&) {
    index = attach_virtual_pad();
    joystick = SDL_JoystickOpen(index);
  });
  // The window looks at its input many times before each of these (the program pauses 2 ms
  // between reads), so the controller is open by then however slow the machine.
  at(50, [&](Services&) { press(SDL_CONTROLLER_BUTTON_A, true); });
  at(50, [&](Services&) {
    press(SDL_CONTROLLER_BUTTON_A, false);
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  });
  at(50, [&](Services&) { press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false); });
  std::vector<std::string> keys;
  Options options;
  options.max_time_s = 0.4;
  const int status = run(options, std::move(script), [&](Services& s) {
    for (;;) {
      if (std::string key = s.read_key(); !key.empty()) keys.push_back(key);
      s.pause(2);
    }
  });
  if (joystick != nullptr) SDL_JoystickClose(joystick);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  EXPECT_EQ(status, 0) << errors_;
  ASSERT_GE(index, 0) << SDL_GetError();
  EXPECT_EQ(keys, (std::vector<std::string>{"\r", std::string("\0Q", 2)}));
}

}  // namespace
}  // namespace scr
