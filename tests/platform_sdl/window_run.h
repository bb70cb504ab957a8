// Runs a program body through the window platform on SDL's offscreen video and dummy audio
// drivers, and stands in for the user at the window.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_sink.h"
#include "platform/sdl/window.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"

namespace scr::testing_support {

// The window backend on `options`, as the runner opens it for the probe program.
inline std::unique_ptr<Platform> open_window(const PlatformSettings& options, Script script = {},
                                             RecordingSwitch* recording = nullptr,
                                             std::string_view title = "PROBE") {
  static FileSink sink;
  BackendContext context(options, std::move(script), sink,
                         PlayerSettings{"probe", options.escape_quits}, title);
  context.recording = recording;
  return make_window_platform(std::move(context));
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Keep the system's GL libraries out (SDL would try them for the window surface): they
    // leak on unloading, which the leak checker reports.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }

  // Runs `body` in a window with `script`; returns the exit status.
  int run(const Options& options, Script script, const ProgramBody& body) {
    auto platform = open_window(options, std::move(script));
    Services services(*platform);
    std::ostringstream err;
    const int status = run_body(services, body, err);
    end_time_us_ = services.now_us();
    errors_ = err.str();
    return status;
  }

  int64_t end_time_us_ = 0;
  std::string errors_;
};

// The window the platform opened (there is one at a time).
inline SDL_Window* the_window() {
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

inline void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN,
                     bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

inline void push_text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
  SDL_PushEvent(&event);
}

// A script that runs each hook at its program time (milliseconds from the start), in order.
inline Script at_times(std::vector<std::pair<double, std::function<void(Services&)>>> hooks) {
  Script script;
  double last_ms = 0;
  for (auto& [ms, hook] : hooks) {
    script.commands.push_back(ScriptCommand::wait_ms(ms - last_ms));
    script.commands.push_back(ScriptCommand::call(std::move(hook)));
    last_ms = ms;
  }
  return script;
}

}  // namespace scr::testing_support
