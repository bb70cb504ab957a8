// The window's own keys in a running window: pause, speed, fast-forward, quit and scaling, and
// the window's size on a desktop too small for it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/common/real_time_map.h"
#include "tests/platform_sdl/window_run.h"

namespace scr {
namespace {

using testing_support::at_times;

using testing_support::push_key;
using testing_support::push_text;
using testing_support::the_window;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class WindowControls : public testing_support::WindowTest {};

std::string title() {
  return SDL_GetWindowTitle(the_window());
}

// Reads keys until the run ends, noting each with the program time it was read at, and the
// program and real time of every pass.
struct KeyLog {
  struct Pass {
    int64_t program_us;
    Clock::time_point real;
  };
  std::vector<std::pair<std::string, int64_t>> keys;
  std::vector<Pass> passes;
  void operator()(Services& s) {
    for (;;) {
      passes.push_back({s.now_us(), Clock::now()});
      if (std::string key = s.read_key(); !key.empty()) keys.emplace_back(key, s.now_us());
      s.pause(2);
    }
  }
  // The pass at program time `us` and the one before it.
  std::pair<Pass, Pass> passes_to(int64_t us) const {
    Pass before{-1, {}}, at{-1, {}};
    for (const Pass& pass : passes) {
      if (pass.program_us < us) before = pass;
      if (pass.program_us == us && at.program_us < 0) at = pass;
    }
    return {before, at};
  }
};

// While paused no program time passes (and no script command comes due: the user resumes);
// a key typed meanwhile reaches the program as if typed at the pause. The key is queued behind
// the Pause key, so it arrives while paused however fast or slow the machine is.
TEST_F(WindowControls, PauseStopsProgramTimeAndKeysTypedMeanwhileArriveAtIt) {
  Options options;
  options.max_time_s = 0.3;
  std::thread user;
  Script script = at_times({{50, [&](Services&) {
                               push_key(SDLK_PAUSE);
                               push_key(SDLK_a);
                               push_text("a");
                               user = std::thread([] {
                                 std::this_thread::sleep_for(milliseconds(350));
                                 push_key(SDLK_p, KMOD_LCTRL);  // Ctrl+P resumes too
                               });
                             }}});
  KeyLog log;
  const Clock::time_point start = Clock::now();
  const int status = run(options, std::move(script), std::ref(log));
  const auto elapsed = Clock::now() - start;
  user.join();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(log.keys.size(), 1u);  // the pause keys reached nothing
  EXPECT_EQ(log.keys[0].first, "a");
  // Read at the first pass after the pause: one pass (an empty read and a pause, 2 ms) of program
  // time after the one before, and the whole pause of real time.
  const int64_t read_at = log.keys[0].second;
  EXPECT_GE(read_at, 50'000);
  const auto [before, at] = log.passes_to(read_at);
  EXPECT_LE(at.program_us - before.program_us, 2'000);
  EXPECT_GE(at.real - before.real, milliseconds(330));
  EXPECT_GE(end_time_us_, 290'000);
  EXPECT_GE(elapsed, milliseconds(300 + 350 - 20));  // the run's time plus the pause
}

// F10 shows the help and program time stands still under it; the key that puts it away (and the
// text it types) goes nowhere, and the keys after it reach the program.
TEST_F(WindowControls, HelpStandsProgramTimeStillAndAnyKeyClosesIt) {
  Options options;
  options.max_time_s = 0.3;
  options.keys_help = "Keys of PROBE:\n  Up  nothing at all";
  std::thread user;
  Script script = at_times({{50, [&](Services&) {
                               push_key(SDLK_F10);
                               user = std::thread([] {
                                 std::this_thread::sleep_for(milliseconds(350));
                                 push_key(SDLK_LSHIFT);  // a modifier alone does not close it
                                 push_key(SDLK_x);
                                 push_text("x");
                                 push_key(SDLK_b);
                                 push_text("b");
                               });
                             }}});
  KeyLog log;
  const Clock::time_point start = Clock::now();
  const int status = run(options, std::move(script), std::ref(log));
  const auto elapsed = Clock::now() - start;
  user.join();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(log.keys.size(), 1u);
  EXPECT_EQ(log.keys[0].first, "b");
  const auto [before, at] = log.passes_to(log.keys[0].second);
  EXPECT_LE(at.program_us - before.program_us, 2'000);
  EXPECT_GE(at.real - before.real, milliseconds(330));
  EXPECT_GE(elapsed, milliseconds(300 + 350 - 20));
}

TEST_F(WindowControls, SpeedKeysChangeHowFastProgramTimePassesNotWhatItIs) {
  Options options;
  options.speed = 2;  // where Ctrl+0 goes back to
  options.max_time_s = 1.6;
  std::vector<std::string> titles;
  Script script = at_times({
      {0,
       [&](Services&) {
         titles.push_back(title());
         push_key(SDLK_UP, KMOD_LCTRL);
         push_key(SDLK_UP, KMOD_RCTRL);
       }},
      {800,
       [&](Services&) {
         titles.push_back(title());
         push_key(SDLK_0, KMOD_LCTRL);
       }},
      {1000, [&](Services&) { titles.push_back(title()); }},
  });
  KeyLog log;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(run(options, std::move(script), std::ref(log)), 0);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(titles,
            (std::vector<std::string>{"PROBE (speed x2)", "PROBE (speed x8)", "PROBE (speed x2)"}));
  EXPECT_TRUE(log.keys.empty()) << log.keys.size();
  EXPECT_GE(end_time_us_, 1'550'000);  // the whole run time, in program time
  // 800 ms at 8 times and 800 ms at 2 times: at least half a second. That it is less than speed
  // 2 throughout would take is for the clock's own tests, which drive its time.
  EXPECT_GE(elapsed, milliseconds(480));
}

// Held Ctrl+Right: program time faster and faster (four times the speed, twice that every half
// second held: 20 s of it in under two seconds), frames still shown; released, the clock goes on
// at its pace from where the program got to. The release is seen at the window's next look at
// its events, a few times a frame of real time.
TEST_F(WindowControls, FastForwardWhileCtrlRightIsHeld) {
  Options options;
  options.max_time_s = 21;
  std::string held_title, released_title;
  Script script = at_times({
      {0, [](Services&) { push_key(SDLK_RIGHT, KMOD_LCTRL); }},
      {10, [&](Services&) { held_title = title(); }},
      {20'000, [](Services&) { push_key(SDLK_RIGHT, KMOD_LCTRL, SDL_KEYUP); }},
      // At 32 times by then: 600 ms of program time is some 20 ms of real time.
      {20'600, [&](Services&) { released_title = title(); }},
  });
  std::vector<std::string> keys;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(run(options, std::move(script),
                [&](Services& s) {
                  for (int page = 0;; page ^= 1) {
                    if (std::string key = s.read_key(); !key.empty()) keys.push_back(key);
                    s.set_screen(std::nullopt, std::nullopt, page, std::nullopt);
                    s.draw_line(pt(0, 0), pt(100, static_cast<int16_t>(page * 10)));
                    s.set_screen(std::nullopt, std::nullopt, std::nullopt, page);
                  }
                }),
            0);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(held_title, "PROBE (\u25B6\u25B6 4 \u00D7)");
  EXPECT_EQ(released_title, "PROBE");
  EXPECT_TRUE(keys.empty()) << keys.size();
  EXPECT_GE(end_time_us_, 20'350'000);
  EXPECT_GE(elapsed, milliseconds(230));  // the last quarter second or so at speed 1
}

// Ctrl let go before the key it held: the key's repeats are still the window's, not the
// program's; once the key is let go, a new press of it is the program's again.
TEST_F(WindowControls, AKeyHeldSinceAWindowKeyIsNotTheProgramsUntilLetGo) {
  Options options;
  options.max_time_s = 0.3;
  Script script = at_times({{30, [](Services&) {
                               push_key(SDLK_RIGHT, KMOD_LCTRL);
                               push_key(SDLK_LCTRL, KMOD_NONE, SDL_KEYUP);
                               for (int i = 0; i < 3; ++i) {
                                 push_key(SDLK_RIGHT, KMOD_NONE, SDL_KEYDOWN, true);
                               }
                               push_key(SDLK_RIGHT, KMOD_NONE, SDL_KEYUP);
                               push_key(SDLK_RIGHT);
                             }}});
  KeyLog log;
  EXPECT_EQ(run(options, std::move(script), std::ref(log)), 0);
  ASSERT_EQ(log.keys.size(), 1u);
  EXPECT_EQ(log.keys[0].first, std::string("\0M", 2));  // Right
}

TEST_F(WindowControls, CtrlQEndsTheProgramAtOnce) {
  Script script = at_times({{30, [](Services&) { push_key(SDLK_q, KMOD_LCTRL); }}});
  KeyLog log;
  EXPECT_EQ(run({}, std::move(script), std::ref(log)), 0);
  EXPECT_TRUE(log.keys.empty()) << log.keys.size();
  EXPECT_LT(end_time_us_, 200'000);
}

// The window's pixels: where the lit picture lies.
PixelRect lit_area() {
  SDL_Surface* argb =
      SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(the_window()), SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) return {};
  int left = argb->w, top = argb->h, right = -1, bottom = -1;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = static_cast<const uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
    for (int x = 0; x < argb->w; ++x) {
      if (row[x] == kDarkColour) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  SDL_FreeSurface(argb);
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST_F(WindowControls, IntegerScalingByDefaultAndCtrlSSwitchesToFit) {
  Options options;
  options.max_time_s = 0.4;
  std::vector<PixelRect> areas;
  Script script = at_times({
      {0, [](Services&) { SDL_SetWindowSize(the_window(), 1920, 1200); }},
      {100,
       [&](Services&) {
         areas.push_back(lit_area());
         push_key(SDLK_s, KMOD_LCTRL);
       }},
      {200,
       [&](Services&) {
         areas.push_back(lit_area());
         push_key(SDLK_s, KMOD_LCTRL);
       }},
      {300, [&](Services&) { areas.push_back(lit_area()); }},
  });
  EXPECT_EQ(run(options, std::move(script),
                [](Services& s) {
                  s.set_screen(3, std::nullopt, 0, 0);
                  s.draw_line(pt(0, 0), pt(719, 347), kForeground, kFilledBox);
                  for (;;) s.pause(10);
                }),
            0);
  const PixelRect integer{240, 78, 1440, 1044};
  const PixelRect fit{132, 0, 1655, 1200};
  EXPECT_EQ(areas, (std::vector<PixelRect>{integer, fit, integer}));
}

// --scale is an upper bound: where its window does not fit the desktop the window is as large as
// fits, not a whole scale smaller, and the run says what it chose.
TEST_F(WindowControls, ScaleTooLargeForTheDesktopIsLoweredAndSaidOnce) {
  SDL_Rect usable{};
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_LT(usable.h, picture_size(8).height) << "the offscreen desktop is " << usable.h << " tall";
  Options options;
  options.scale = 8;
  options.max_time_s = 0.05;
  PixelSize size, minimum;
  PixelRect at;
  Script script =
      at_times({{0, [&](Services&) {
                   SDL_GetWindowSize(the_window(), &size.width, &size.height);
                   SDL_GetWindowPosition(the_window(), &at.x, &at.y);
                   SDL_GetWindowMinimumSize(the_window(), &minimum.width, &minimum.height);
                 }}});
  ::testing::internal::CaptureStderr();
  const int status = run(options, std::move(script), [](Services& s) {
    for (;;) s.pause(10);
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_LE(size.height, usable.h);
  EXPECT_LE(size.width, usable.w);
  EXPECT_GE(at.x, usable.x);
  EXPECT_GE(at.y, usable.y);
  EXPECT_GT(size.height, usable.h * 9 / 10) << "as large as fits";
  EXPECT_NEAR(size.width * 1.0 / size.height, 1440.0 / 1044, 0.01);
  EXPECT_EQ(minimum, (PixelSize{720, 522}));
  const std::string expected = "probe: --scale 8 does not fit the desktop (" +
                               std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                               " usable): the window is " + std::to_string(size.width) + " x " +
                               std::to_string(size.height) + " instead of 5760 x 4176\n";
  EXPECT_EQ(said, expected);
}

}  // namespace
}  // namespace scr
