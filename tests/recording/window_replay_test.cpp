// A session played by hand in a window (SDL's offscreen driver, keys pushed as the window system
// would send them), its keys recorded, then replayed headless: the same end, the same picture and
// the same text.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
#include "platform/sdl/window.h"
#include "recording/key_recorder.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/recording/recorded_run.h"
#include "wayplot5/wayplot5.h"

namespace scr::recording_test {
namespace {

using testing_support::push_key;
using testing_support::push_text;

// What a run leaves behind, copied out so that it can be compared after the window and the
// services are gone.
struct Ending {
  int status = -1;
  int64_t end_us = 0;
  Display::PageBits picture{};
  std::string text;
  std::string keys;  // the script recorded
};

// What the user does at program times; the window is closed at the last.
using Session = std::vector<std::pair<int64_t, std::function<void()>>>;

// The services must still be alive here. The visible page is asked for once, so the picture and
// the text come from the same page.
Ending ending_of(Services& services, int status) {
  Ending e;
  e.status = status;
  e.end_us = services.now_us();
  const int page = services.display().visible_page();
  e.picture = services.display().bits(page);
  e.text = services.text().mirror_text(page);
  return e;
}

// Runs `body` on `inner` as the runner does, recording its keys when asked to.
Ending run_observed(Platform& inner, const ProgramBody& body, bool record_keys) {
  ObservedPlatform platform(inner);
  Services services(platform);
  // Declared after the services because the recorder is built on their keyboard. It stays empty
  // for a replay, whose keys are then an empty string.
  std::optional<KeyRecorder> keys;
  if (record_keys) {
    keys.emplace(services.keyboard(), "test --headless --script keys.txt");
    platform.add(*keys);
  }
  // Its end stays -1 until the platform tells the observers that the run has ended.
  EndWatch end;
  platform.add(end);
  std::ostringstream err;
  const int status = run_body(services, body, err);
  // This must come before the results are read: it gives the observers the end of the run, which
  // the end time and the recorded script below depend on.
  platform.end_run(services);
  Ending e = ending_of(services, status);
  // The end told to the observers replaces the clock reading taken in ending_of, so window and
  // replay are compared by the same measure.
  e.end_us = end.end;
  if (keys) e.keys = keys->script();
  EXPECT_EQ(err.str(), "");
  return e;
}

class WindowReplay : public testing_support::WindowTest {
 protected:
  // The session's times are absolute and must ascend, with the closing time last, since nothing
  // sorts them here and each wait is the difference from the time before. Actions at 300'000 and
  // 500'000 become waits of 300'000 and 200'000 microseconds.
  Ending play_in_window(const ProgramBody& body, const Session& session, int64_t close_at_us) {
    Script script;
    int64_t time = 0;
    auto at = [&](int64_t us, std::function<void()> act) {
      ScriptCommand wait = ScriptCommand::wait_ms(0);
      wait.wait_us = us - time;
      time = us;
      script.commands.push_back(wait);
      // The action is captured by value, as the script runs it long after this lambda's parameter
      // is gone.
      script.commands.push_back(ScriptCommand::call([act](Services&) { act(); }));
    };
    for (const auto& [us, act] : session) at(us, act);
    at(close_at_us, [] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      // SDL copies the event into its queue, so a local one will do.
      SDL_PushEvent(&quit);
    });
    auto window = testing_support::open_window({}, std::move(script), nullptr, "TEST");
    return run_observed(*window, body, true);
  }

  static Ending replay_headless(const ProgramBody& body, const std::string& keys) {
    // The whole recorded text is parsed, its "# replay:" line included. The 3600 seconds are only
    // an upper bound; the recorded "quit" is there to end the run sooner.
    HeadlessPlatform headless(parse_script(keys), 3600);
    return run_observed(headless, body, false);
  }

  // The keys are left out of the comparison, because a replay records none.
  static void expect_same_run(const Ending& window, const Ending& replay) {
    EXPECT_EQ(replay.status, window.status);
    EXPECT_EQ(replay.text, window.text);
    // Compared inside EXPECT_TRUE, so that a failure prints this message and not the bytes of both
    // pages.
    EXPECT_TRUE(replay.picture == window.picture) << "the final pictures differ";
    // A replay that ends in a wait no time had passed in yet ends a microsecond into it.
    EXPECT_GE(replay.end_us, window.end_us);
    // For a window run that ended at 1'200'000, a replay may end at 1'200'000 or 1'200'001.
    EXPECT_LE(replay.end_us, window.end_us + 1);
  }
};

// Each call makes a new program object, so the replay takes over nothing that the window run kept
// in its own.
void wayplot5_body(Services& s) {
  wayplot5::Wayplot5(s).run();
}

TEST_F(WindowReplay, Wayplot5NewSpeedTypedInTheWindow) {
  const Session session{
      {300'000, [] { push_key(SDLK_F1); }},
      {500'000, [] { push_text("2"); }},
      {600'000, [] { push_text("5"); }},
      {700'000, [] { push_key(SDLK_RETURN); }},
  };
  const Ending window = play_in_window(wayplot5_body, session, 1'200'000);
  EXPECT_NE(window.keys.find("key F1\n"), std::string::npos) << window.keys;
  // The digits are pushed 100 ms apart, so the 2 is expected on a line of its own, not joined with
  // the 5 as "type 25".
  EXPECT_NE(window.keys.find("type 2\n"), std::string::npos) << window.keys;
  EXPECT_NE(window.keys.find("key Enter\n"), std::string::npos) << window.keys;
  EXPECT_NE(window.keys.find("quit\n"), std::string::npos) << window.keys;
  // The recorder puts "# replay: " before the command it was given and a time limit after it; the
  // limit's value is left open here.
  EXPECT_EQ(window.keys.rfind("# replay: test --headless --script keys.txt --max-time ", 0), 0u);
  // Matched letter for letter with what the program shows, so the spelling here has to follow the
  // program's.
  EXPECT_NE(window.text.find("Crusing speed = 25"), std::string::npos) << window.text;
  expect_same_run(window, replay_headless(wayplot5_body, window.keys));
}

// F2 pressed while the speed is being typed: its question comes once the first is answered.
TEST_F(WindowReplay, Wayplot5CourseAskedForDuringTheSpeedEntry) {
  // F2 falls between the digit at 450 ms and the Enter at 650 ms. The course is typed only at 900
  // ms, when its question should be up.
  const Session session{
      {300'000, [] { push_key(SDLK_F1); }}, {450'000, [] { push_text("3"); }},
      {550'000, [] { push_key(SDLK_F2); }}, {650'000, [] { push_key(SDLK_RETURN); }},
      {900'000, [] { push_text("180"); }},  {1'100'000, [] { push_key(SDLK_RETURN); }},
  };
  const Ending window = play_in_window(wayplot5_body, session, 1'500'000);
  // This shows that the early F2 was kept and not lost, before the replay is held to the same
  // result.
  EXPECT_NE(window.text.find("Course = 180"), std::string::npos) << window.text;
  expect_same_run(window, replay_headless(wayplot5_body, window.keys));
}

TEST_F(WindowReplay, FlyboardTurnsAndMenus) {
  auto flyboard_body = [](Services& s) { flyboard::Flyboard(s).run(); };
  // Arrows, paging, Enter and an Alt combination in one session. The two Left presses are only 50
  // ms apart, so the replay has to keep close timing too.
  const Session session{
      {200'000, [] { push_key(SDLK_LEFT); }},
      {250'000, [] { push_key(SDLK_LEFT); }},
      {400'000, [] { push_key(SDLK_UP); }},
      {600'000, [] { push_key(SDLK_PAGEDOWN); }},
      {800'000, [] { push_key(SDLK_RETURN); }},
      {1'000'000, [] { push_key(SDLK_PAGEDOWN); }},
      {1'200'000, [] { push_key(SDLK_q, KMOD_LALT); }},
      {1'400'000, [] { push_key(SDLK_RIGHT); }},
  };
  const Ending window = play_in_window(flyboard_body, session, 1'700'000);
  // The modifier must be recorded with its key: a plain Q in the script would replay a different
  // key press.
  EXPECT_NE(window.keys.find("key Alt+Q\n"), std::string::npos) << window.keys;
  expect_same_run(window, replay_headless(flyboard_body, window.keys));
}

}  // namespace
}  // namespace scr::recording_test
