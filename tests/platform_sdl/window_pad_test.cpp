// Game controllers in a running window: SDL's virtual pads plugged in and out while the program
// runs, their buttons reaching the program as the keys they stand for.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "script/script.h"
#include "tests/platform_sdl/window_run.h"

namespace scr {
namespace {

using testing_support::at_times;

constexpr std::array kProbePad{
    PadKey{PadGroup::Arrows, "Up Down Left Right"},
    PadKey{PadGroup::A, "Enter"},
    PadKey{PadGroup::B, "Esc", true},
};

// A pad as SDL's virtual joystick driver makes one: a game controller with every button and
// axis, each numbered as SDL's GameController names them.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() { unplug(); }

  void button(SDL_GameControllerButton which, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis which, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, which, value);
  }
  void unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

class WindowPad : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The offscreen window never has the keyboard focus, without which SDL drops pad presses.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }
};

// Prints each key it reads, by its script name, on a line of its own until it has read `count`
// (without one, until the run ends).
struct KeyPrinter {
  std::size_t count;
  std::vector<std::string> read;
  void operator()(Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    while (read.size() < count) {
      const std::string key = s.read_key();
      if (key.empty()) {
        s.pause(2);
        continue;
      }
      const Key k = key.size() == 2 ? Key::extended(static_cast<uint8_t>(key[1]))
                                    : Key::character(static_cast<uint8_t>(key[0]));
      read.push_back(key_name(k).value_or("?"));
      s.print_text(read.back(), LineEnd::NewLine);
    }
    s.end_program();
  }
};

// The same keys typed in a headless run: the picture the pad's run must end with.
Display::PageBits headless_picture(std::string_view keys) {
  HeadlessPlatform platform(
      parse_script("wait 50\nkey " + std::string(keys) + "\nwait 50\nquit\n"));
  Services services(platform);
  KeyPrinter printer{SIZE_MAX, {}};
  std::ostringstream err;
  EXPECT_EQ(run_body(services, std::ref(printer), err), 0);
  return services.display().bits(services.display().visible_page());
}

TEST_F(WindowPad, APadPluggedInWhileRunningTypesTheKeysItsButtonsStandFor) {
  Options options;
  options.max_time_s = 60;
  options.pad = kProbePad;
  std::unique_ptr<VirtualPad> pad;
  std::unique_ptr<VirtualPad> second;
  // Each press is let go soon after, far short of the repeat's delay; the second pad comes after
  // the first is pulled out.
  Script script = at_times({
      {20, [&](Services&) { pad = std::make_unique<VirtualPad>(); }},
      {100, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_A, true); }},
      {110, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_A, false); }},
      {200, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); }},
      {210, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); }},
      {300, [&](Services&) { pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }},
      {310, [&](Services&) { pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }},
      {400, [&](Services&) { pad->unplug(); }},
      {500, [&](Services&) { second = std::make_unique<VirtualPad>(); }},
      {600, [&](Services&) { second->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }},
      {610, [&](Services&) { second->button(SDL_CONTROLLER_BUTTON_DPAD_UP, false); }},
  });
  for (ScriptCommand& command : parse_script("wait 100\nquit\n").commands) {
    script.commands.push_back(std::move(command));
  }
  KeyPrinter printer{SIZE_MAX, {}};
  auto platform = testing_support::open_window(options, std::move(script));
  Services services(*platform);
  std::ostringstream err;
  EXPECT_EQ(run_body(services, std::ref(printer), err), 0) << err.str();
  EXPECT_EQ(printer.read, (std::vector<std::string>{"Enter", "Down", "Right", "Up"}));
  EXPECT_EQ(services.display().bits(services.display().visible_page()),
            headless_picture("Enter Down Right Up"));
  second.reset();
  pad.reset();
}

// B stands for Escape, which ends the probe: a tap does nothing, half a second held sends it.
TEST_F(WindowPad, AButtonWhoseKeyEndsTheProgramMustBeHeld) {
  Options options;
  options.max_time_s = 60;
  options.pad = kProbePad;
  std::unique_ptr<VirtualPad> pad;
  Script script = at_times({
      {20, [&](Services&) { pad = std::make_unique<VirtualPad>(); }},
      {100, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_B, true); }},
      {110, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_B, false); }},
      {300, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_A, true); }},
      {310, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_A, false); }},
      {400, [&](Services&) { pad->button(SDL_CONTROLLER_BUTTON_B, true); }},
  });
  KeyPrinter printer{2, {}};
  auto platform = testing_support::open_window(options, std::move(script));
  Services services(*platform);
  std::ostringstream err;
  EXPECT_EQ(run_body(services, std::ref(printer), err), 0) << err.str();
  EXPECT_EQ(printer.read, (std::vector<std::string>{"Enter", "Esc"}));
  pad.reset();
}

// Back shows the help over the picture, as F10 does: program time stands still until Back puts it
// away again.
TEST_F(WindowPad, BackShowsTheHelpAndProgramTimeStandsStillUnderIt) {
  Options options;
  options.max_time_s = 0.3;
  options.pad = kProbePad;
  options.keys_help = "Keys of PROBE:\n  Up  nothing at all";
  std::unique_ptr<VirtualPad> pad;
  std::thread user;
  Script script = at_times({
      {20, [&](Services&) { pad = std::make_unique<VirtualPad>(); }},
      {50,
       [&](Services&) {
         pad->button(SDL_CONTROLLER_BUTTON_BACK, true);
         user = std::thread([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(30));
           pad->button(SDL_CONTROLLER_BUTTON_BACK, false);
           std::this_thread::sleep_for(std::chrono::milliseconds(350));
           pad->button(SDL_CONTROLLER_BUTTON_BACK, true);
           std::this_thread::sleep_for(std::chrono::milliseconds(30));
           pad->button(SDL_CONTROLLER_BUTTON_BACK, false);
         });
       }},
  });
  KeyPrinter printer{SIZE_MAX, {}};
  const auto start = std::chrono::steady_clock::now();
  auto platform = testing_support::open_window(options, std::move(script));
  Services services(*platform);
  std::ostringstream err;
  EXPECT_EQ(run_body(services, std::ref(printer), err), 0) << err.str();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  user.join();
  // The run's 0.3 s of program time, and at least the 0.38 s the help stood between the presses.
  EXPECT_GE(elapsed, std::chrono::milliseconds(300 + 380 - 20));
  EXPECT_TRUE(printer.read.empty());
  pad.reset();
}

}  // namespace
}  // namespace scr
