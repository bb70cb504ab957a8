// Runs programs through the window platform on SDL's offscreen video and dummy audio drivers.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/sdl/window.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/support/files.h"

namespace scr {
namespace {

using WindowSmoke = testing_support::WindowTest;
using testing_support::push_key;
using testing_support::push_text;
using testing_support::the_window;

// Draws on one page while the other is shown, then shows the page just drawn; ^= 1 swaps 0 and 1.
// The third argument of set_screen picks the page drawn on, the fourth the page shown. The loop
// has no exit, so the run time has to end it.
void flip_forever(Services& s) {
  for (int page = 0;; page ^= 1) {
    s.set_screen(3, std::nullopt, page, std::nullopt);
    s.draw_line(pt(0, 0), pt(static_cast<int16_t>(page * 10), 20), kForeground, kLine);
    s.set_screen(std::nullopt, std::nullopt, std::nullopt, page);
  }
}

TEST_F(WindowSmoke, FlipsPagesInRealTimeUntilTheRunTimeEnds) {
  Options options;
  options.max_time_s = 0.2;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run(options, {}, flip_forever), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Program time, in microseconds: the run must have got past 150 ms of its 200 ms.
  EXPECT_GT(end_time_us_, 150'000);  // the last flip before the end
  EXPECT_EQ(errors_, "");
  // Program time is paced by the real clock, not run as fast as possible.
  EXPECT_GE(elapsed, std::chrono::milliseconds(190));
}

TEST_F(WindowSmoke, ScriptKeysReachInputValueAndQuitEndsTheRun) {
  float value = 0;
  // Waits are in milliseconds, so quit comes about 70 ms in, while the body is in its pause loop.
  // No time limit is set here, so the quit line is what ends the run.
  const Script script = parse_script("wait 20\ntype 42.5\nkey Enter\nwait 50\nquit\n");
  const int status = run({}, script, [&](Services& s) {
    s.set_screen(3, std::nullopt, 0, 0);
    value = s.input_value("Speed");
    for (;;) s.pause(50);
  });
  EXPECT_EQ(status, 0);
  EXPECT_FLOAT_EQ(value, 42.5f);
}

// Keys typed into the window arrive as read_key returns them; F12 and closing act on the window.
TEST_F(WindowSmoke, WindowKeysScreenshotAndClosing) {
  namespace fs = std::filesystem;
  // The screenshot lands in the folder given, said with its full path.
  const testing_support::TempFolder temp("window_smoke");
  const fs::path folder = temp.path();
  // Optional, so that the folder can be left before the checks instead of at the end of the test.
  // It is declared after temp and so never outlives it.
  std::optional<testing_support::CurrentFolder> in_folder(std::in_place, folder);

  Script script;
  script.commands.push_back(ScriptCommand::wait_ms(30));
  script.commands.push_back(ScriptCommand::call([](Services&) {
    push_key(SDLK_UP);
    push_key(SDLK_a);  // its character comes as text
    push_text("a");
    push_key(SDLK_F12);
  }));
  script.commands.push_back(ScriptCommand::wait_ms(100));
  script.commands.push_back(ScriptCommand::call([](Services&) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }));
  std::vector<std::string> keys;
  int status = -1;
  ::testing::internal::CaptureStderr();
  // A stderr capture left open would make the next CaptureStderr in this process fail, so an
  // exception closes it before going on.
  try {
    Options options;
    // Nothing in the test creates this subfolder: saving has to, or the directory_iterator below
    // throws. It also differs from the current folder, which shows that save_dir is what counts.
    options.save_dir = (folder / "shots").string();
    status = run(options, std::move(script), [&](Services& s) {
      s.set_screen(3, std::nullopt, 0, 0);
      s.sound_tone(1000, 1);
      for (;;) {
        // read_key does not wait: an empty string means no key is ready, so the loop polls until
        // the quit event ends the run.
        if (std::string key = s.read_key(); !key.empty()) keys.push_back(key);
      }
    });
  } catch (...) {
    ::testing::internal::GetCapturedStderr();
    throw;
  }
  in_folder.reset();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  // The up arrow is two characters, a zero and then H. The length 2 is given because a plain C
  // string would stop at the zero. The a appears once although it came as both a key and a text
  // event, and F12 is absent.
  EXPECT_EQ(keys, (std::vector<std::string>{std::string("\0H", 2), "a"}));
  int shots = 0;
  for (const auto& entry : fs::directory_iterator(folder / "shots")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind("probe-", 0), 0u) << name;
    EXPECT_EQ(entry.path().extension(), ".png");
    ++shots;
  }
  EXPECT_EQ(shots, 1);
  const std::string full = fs::absolute(folder / "shots").lexically_normal().string();
  // Matched only as far as the name's prefix, as the rest of the name depends on the time.
  EXPECT_NE(said.find("probe: screenshot written to " + full + "/probe-"), std::string::npos)
      << said;
}

TEST_F(WindowSmoke, EscapeEndsAProgramThatReadsNoKeys) {
  Options options;
  options.escape_quits = true;
  Script script;
  script.commands.push_back(ScriptCommand::wait_ms(20));
  script.commands.push_back(ScriptCommand::call([](Services&) { push_key(SDLK_ESCAPE); }));
  bool ran_on = false;
  EXPECT_EQ(run(options, std::move(script),
                [&](Services& s) {
                  // Uninterrupted, this would take 1000 * 10 ms = 10 s of program time, far beyond
                  // the 1 s allowed below, so an ignored Escape cannot pass.
                  for (int i = 0; i < 1000; ++i) s.pause(10);
                  ran_on = true;
                }),
            0);
  EXPECT_FALSE(ran_on);
  EXPECT_LT(end_time_us_, 1'000'000);
}

// A script's Escape does what the window's does, even with the key buffer full; a script line left
// at the end of the run time, or after the Escape that ended the program, fails the run.
TEST_F(WindowSmoke, ScriptEscapeAndUnreachedLines) {
  struct Case {
    const char* script;
    bool escape_quits;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"type abcdefghijklmnop\nkey Esc\nwait 10\nquit\n", true, 0, ""},
      {"type abcdefghijklmnop\nkey Esc\nwait 10\ntext /no/such/dir/t.txt\n", true, 2,
       "probe: script line 4 not reached: the program ended first\n"},
      {"key a\nwait 1000\nkey b\n", false, 2,
       "probe: script line 3 not reached: the run time (--max-time) ended first\n"},
  };
  for (const Case& c : cases) {
    Options options;
    options.escape_quits = c.escape_quits;
    options.max_time_s = 0.2;
    EXPECT_EQ(run(options, parse_script(c.script),
                  [](Services& s) {
                    for (;;) s.pause(10);
                  }),
              c.status)
        << c.script;
    EXPECT_EQ(errors_, c.err) << c.script;
  }
}

// The window shows the visible page in the phosphor colour, with the picture's aspect.
TEST_F(WindowSmoke, ShowsTheVisiblePageScaledInThePhosphorColour) {
  Options options;
  options.phosphor = Phosphor::Green;
  std::vector<uint32_t> shown;
  PixelSize output;
  Script script;
  script.commands.push_back(ScriptCommand::wait_ms(100));
  // A failed ASSERT in here leaves just this lambda, not the test, which is why the test checks
  // below that shown was filled.
  script.commands.push_back(ScriptCommand::call([&](Services&) {
    SDL_Surface* surface = SDL_GetWindowSurface(the_window());
    ASSERT_NE(surface, nullptr);
    // The copy has a known 32-bit layout that compares directly with the phosphor colours. It is
    // freed here; the window's own surface belongs to SDL and must not be.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr) << SDL_GetError();
    output = {argb->w, argb->h};
    for (int y = 0; y < argb->h; ++y) {
      // pitch is in bytes and may include padding, so it is divided by 4 to step in pixels. The
      // rows are stored without padding, which the lookup by output.width below relies on.
      const auto* row = static_cast<const uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
      shown.insert(shown.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
  }));
  options.max_time_s = 0.15;
  EXPECT_EQ(run(options, std::move(script),
                [](Services& s) {
                  // Draws on page 1 while page 0 is shown, so this box must not appear in the
                  // window.
                  s.set_screen(3, std::nullopt, 1, 0);
                  s.draw_line(pt(0, 0), pt(359, 173), kForeground, kFilledBox);  // top left
                  s.set_screen(std::nullopt, std::nullopt, 0, std::nullopt);
                  s.draw_line(pt(360, 174), pt(719, 347), kForeground, kFilledBox);  // bottom right
                  for (;;) s.pause(10);
                }),
            0);
  ASSERT_FALSE(shown.empty());
  const PixelRect rect = picture_rect(output);
  auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * output.width + x]; };
  const uint32_t green = phosphor_colour(Phosphor::Green);
  // Three quarters across and down is about screen pixel (540, 261), inside the box on page 0. One
  // quarter is about (180, 87), which is lit on page 1 alone.
  EXPECT_EQ(at(rect.x + rect.width * 3 / 4, rect.y + rect.height * 3 / 4), green);
  EXPECT_EQ(at(rect.x + rect.width / 4, rect.y + rect.height / 4), kDarkColour);  // page 1 only
  EXPECT_EQ(at(rect.x + rect.width - 1, rect.y + rect.height - 1), green);
  // The picture is 720 : 522 (pixels 1.5 times taller than wide) and fills the window one way.
  EXPECT_NEAR(static_cast<double>(rect.width) / rect.height, 720.0 / 522.0, 0.01);
  EXPECT_TRUE(rect.width == output.width || rect.height == output.height);
}

TEST_F(WindowSmoke, NoDisplaySaysSoAndSuggestsHeadless) {
  // SetUp puts the offscreen driver back before the next test of this fixture.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  try {
    testing_support::open_window({});
    FAIL() << "a window opened without a display";
  } catch (const BackendUnavailable& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Without a window system SDL would settle for its offscreen driver, showing nothing.
TEST_F(WindowSmoke, NoWindowSystemIsNoDisplay) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display may be present";
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    // The value is copied into a string because unsetenv may invalidate the pointer getenv
    // returned. A variable that was not set is not saved, and so stays unset afterwards.
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  unsetenv("SDL_VIDEODRIVER");
  // EXPECT and not ASSERT, so that the variables are restored even when this fails.
  EXPECT_THROW(testing_support::open_window({}), BackendUnavailable);
  for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
}

}  // namespace
}  // namespace scr
