// Going back in a real window (SDL's offscreen driver, events pushed as the person's): held
// Ctrl+Left rewinds, letting go goes on from the moment shown, Ctrl+Home goes back to the start;
// each time the run ends as a headless run of the kept keys, to the pixel.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flyboard/flyboard.h"
#include "platform/files/file_sink.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "recording/key_recorder.h"
#include "recording/observed_platform.h"
#include "recording/run_view.h"
#include "runner/restartable_run.h"
#include "script/key_history.h"
#include "services/services.h"
#include "tests/support/timeline_run.h"

namespace scr {
namespace {

void push_key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

const ProgramBody kFlyboard = [](Services& s) { flyboard::Flyboard(s).run(); };

struct Ending {
  int status = -1;
  int64_t end_us = -1;
  Display::PageBits picture{};
};

// FLYBOARD in a window set up as the runner sets up a run: the keys kept, the program started
// afresh when the run goes back. `script`'s hooks act for the person at program times.
Ending run_in_window(Script script, double seconds, KeyHistory& history, int* starts = nullptr) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  PlatformSettings settings;
  settings.max_time_s = seconds;
  FileSink sink;
  RunView view;
  BackendContext context(settings, std::move(script), sink, PlayerSettings{"flyboard"}, "FLYBOARD");
  context.history = &history;
  context.run = replay_run(kFlyboard);
  context.view = &view;
  auto window = make_window_platform(std::move(context));
  ObservedPlatform observed(*window, &view);
  Ending ending;
  struct EndWatch final : RunObserver {
    int64_t* end;
    explicit EndWatch(int64_t* e) : end(e) {}
    void time_passed(const Services&, int64_t) override {}
    void run_ended(const Services&, int64_t end_us, bool) override { *end = end_us; }
  } watch(&ending.end_us);
  observed.add(watch);
  const ProgramBody counted = [starts](Services& s) {
    if (starts != nullptr) ++*starts;
    kFlyboard(s);
  };
  std::ostringstream err;
  ending.status = run_keeping_keys(
      observed, history, counted, err, "flyboard", [&](Services& services, int status) {
        ending.picture = services.display().bits(services.display().visible_page());
        return status;
      });
  observed.remove(watch);
  return ending;
}

Display::PageBits headless_picture(const KeyHistory& history, int64_t at_us) {
  return testing_support::headless_picture(kFlyboard, history, at_us);
}

Script at(std::vector<std::pair<int64_t, std::function<void(Services&)>>> hooks) {
  Script script;
  int64_t last = 0;
  for (auto& [us, hook] : hooks) {
    ScriptCommand wait;
    wait.wait_us = us - last;
    script.commands.push_back(std::move(wait));
    script.commands.push_back(ScriptCommand::call(std::move(hook)));
    last = us;
  }
  return script;
}

TEST(WindowTimeline, HeldCtrlLeftRewindsAndTheRunGoesOnFromTheMomentShown) {
  KeyHistory history;
  std::string title_after;
  int starts = 0;
  std::thread person;
  Script script = at({
      {1'000'000,
       [](Services&) {
         push_key(SDLK_LEFT, KMOD_NONE);
         push_key(SDLK_LEFT, KMOD_NONE);
       }},
      {2'000'000,
       [&](Services&) {
         push_key(SDLK_LEFT, KMOD_LCTRL);
         // No program time passes while rewinding: the person lets go in real time, once the
         // title says the run is rewinding.
         person = std::thread([&] {
           std::this_thread::sleep_for(std::chrono::milliseconds(300));
           push_key(SDLK_LEFT, KMOD_LCTRL, SDL_KEYUP);
         });
       }},
      // Seen only after the rewind let go and the run got here again.
      {2'900'000, [&](Services&) { title_after = SDL_GetWindowTitle(the_window()); }},
  });
  const Ending ending = run_in_window(std::move(script), 3.5, history, &starts);
  person.join();
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.end_us, 3'500'000);
  EXPECT_EQ(starts, 2);  // started afresh once, where the rewind let go
  EXPECT_EQ(title_after, "FLYBOARD");
  // The two Lefts are kept, replayed after the rewind at their times.
  ASSERT_EQ(history.entries().size(), 1u);
  EXPECT_EQ(history.entries()[0].keys.size(), 2u);
  EXPECT_TRUE(ending.picture == headless_picture(history, ending.end_us));
}

TEST(WindowTimeline, CtrlHomeGoesBackToTheStartAndTheKeptKeysPlayAgain) {
  KeyHistory history;
  int hooks_run = 0;
  int starts = 0;
  Script script = at({
      {500'000, [](Services&) { push_key(SDLK_UP, KMOD_NONE); }},
      {1'000'000,
       [&](Services&) {
         ++hooks_run;
         push_key(SDLK_HOME, KMOD_RCTRL);
       }},
  });
  const Ending ending = run_in_window(std::move(script), 1.5, history, &starts);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(starts, 2);
  // The script goes on from where the run had got to, not again from the start.
  EXPECT_EQ(hooks_run, 1);
  ASSERT_EQ(history.entries().size(), 1u);
  EXPECT_TRUE(ending.picture == headless_picture(history, ending.end_us));
}

}  // namespace
}  // namespace scr
