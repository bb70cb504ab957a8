// The end held in a real window (SDL's offscreen driver, events pushed as the person's, who
// waits for the run to be where it acts): WAYPLOT5 run beyond its end keeps its last picture;
// from there held Ctrl+Left rewinds and Ctrl+Home starts again, and another key closes it with the
// program's end where it came.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/common/ended_hold.h"
#include "platform/files/file_sink.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_title.h"
#include "recording/observed_platform.h"
#include "recording/run_view.h"
#include "runner/restartable_run.h"
#include "script/key_history.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"
#include "wayplot5/wayplot5.h"

namespace scr {
namespace {

const ProgramBody kWayplot5 = [](Services& s) { wayplot5::Wayplot5(s).run(); };

using testing_support::push_key;
using testing_support::push_text;
using testing_support::the_window;

// Counts the program's own ends on their way to the loop, which holds them.
class EndCounter final : public Platform {
 public:
  explicit EndCounter(Platform& inner) : inner_(inner) {}
  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    return inner_.advance(services, until_us, wake_on_key);
  }
  void start_tone(double frequency_hz, double seconds) override {
    inner_.start_tone(frequency_hz, seconds);
  }
  void program_ended(int64_t at_us) override {
    ++ends;
    inner_.program_ended(at_us);
  }
  std::atomic<int> ends{0};

 private:
  Platform& inner_;
};

// What a recording of the screen hears: the pictures shown while going back, and the run's end.
struct Watcher final : RunObserver {
  void time_passed(const Services&, int64_t) override {}
  void run_ended(const Services&, int64_t at_us, bool platform) override {
    end_us = at_us;
    by_platform = platform;
  }
  bool watches_the_view() const override { return true; }
  void picture_shown(const Display::PageBits&, int64_t) override { ++rewound; }
  std::atomic<int> rewound{0};
  int64_t end_us = -1;
  bool by_platform = true;
};

// WAYPLOT5's last picture and the program time of its end, run headless with no keys.
std::pair<Display::PageBits, int64_t> headless_end() {
  HeadlessPlatform headless(Script{}, 5000);
  Services services(headless);
  std::ostringstream quiet;
  run_body(services, kWayplot5, quiet);
  return {services.display().bits(services.display().visible_page()), services.now_us()};
}

// Waits (with a generous bound) until `done` holds.
bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WindowEndedHold, GoneBackFromTheEndAndClosedByAKey) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  PlatformSettings settings;
  settings.start_at_s = 5000;  // beyond the cross leaving the plot
  settings.speed = 64;
  FileSink sink;
  RunView view;
  KeyHistory history;
  BackendContext context(settings, Script{}, sink, PlayerSettings{"wayplot5"}, "WAYPLOT5");
  context.history = &history;
  context.run = replay_run(kWayplot5);
  context.view = &view;
  context.hold_end = true;
  auto window = make_window_platform(std::move(context));
  EndCounter ends(*window);
  ObservedPlatform observed(ends, &view);
  Watcher watcher;
  observed.add(watcher);
  std::atomic<int> starts{0};
  const ProgramBody counted = [&](Services& s) {
    ++starts;
    kWayplot5(s);
  };

  std::atomic<bool> acted{false};
  std::thread person([&] {
    // Held at the end: Ctrl+Home starts the run again, live, from 0 at 64 times real time.
    if (!wait_for([&] { return ends.ends == 1; })) return;
    push_key(SDLK_HOME, KMOD_LCTRL);
    push_key(SDLK_HOME, KMOD_LCTRL, SDL_KEYUP);
    // At its end again, held Ctrl+Left rewinds; let go once pictures of the past are shown.
    if (!wait_for([&] { return starts == 2 && ends.ends == 2; })) return;
    push_key(SDLK_LEFT, KMOD_LCTRL);
    if (!wait_for([&] { return watcher.rewound > 3; })) return;
    push_key(SDLK_LEFT, KMOD_LCTRL, SDL_KEYUP);
    // The run goes on from the moment shown to its end, held again: another key closes it.
    if (!wait_for([&] { return starts == 3 && ends.ends == 3; })) return;
    push_key(SDLK_x, KMOD_NONE);
    push_text("x");
    acted = true;
  });
  std::string title;
  Display::PageBits picture{};
  int64_t end_us = -1;
  std::ostringstream err;
  const int status = run_keeping_keys(
      observed, history, counted, err, "wayplot5", [&](Services& services, int run_status) {
        title = SDL_GetWindowTitle(the_window());
        end_us = services.now_us();
        picture = services.display().bits(services.display().visible_page());
        return run_status;
      });
  person.join();
  observed.remove(watcher);
  EXPECT_TRUE(acted);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(ends.ends, 3);
  // The note, its dash as a title in the C locale takes it.
  EXPECT_EQ(title, window_title("WAYPLOT5", ended_note("WAYPLOT5")));
  EXPECT_NE(title.find("WAYPLOT5 has ended - Ctrl+Left goes back"), std::string::npos) << title;
  // The closing key is not the program's: the run ended where the program ended it.
  EXPECT_TRUE(history.entries().empty());
  const auto [last_picture, last_us] = headless_end();
  EXPECT_EQ(end_us, last_us);
  // Recordings end there, told that the program ended it; the time shown while rewinding is
  // laid before it.
  EXPECT_FALSE(watcher.by_platform);
  EXPECT_GT(watcher.end_us, end_us);
  EXPECT_TRUE(picture == last_picture);
}

}  // namespace
}  // namespace scr
