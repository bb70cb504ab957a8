// Shift+F12 in the window: a recording between two presses, into a dated file in the current
// folder, said on standard error, with the title saying so meanwhile.
#include "platform/files/shortcut_recording.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/window.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/support/files.h"
#include "tests/support/gif_image.h"

namespace scr::recording_test {
namespace {

namespace fs = std::filesystem;
using testing_support::push_key;

class ShortcutRecordingTest : public testing_support::WindowTest {};

TEST_F(ShortcutRecordingTest, ShiftF12StartsAndStopsARecording) {
  // The recording lands in the folder given, said with its full path.
  const testing_support::TempFolder temp("shortcut_recording");
  const fs::path folder = temp.path();
  const testing_support::CurrentFolder in_folder(folder);

  // Each call appends the window's title as it stands at that moment, so the order of entries is
  // the order of the script's calls.
  std::vector<std::string> titles;
  auto title = [&titles](Services&) {
    titles.emplace_back(SDL_GetWindowTitle(testing_support::the_window()));
  };
  // The waits add up: the first press comes at 100 ms, a title is read at 200, the second press
  // comes at 500 and the last title is read at 600.
  Script script;
  script.commands.push_back(ScriptCommand::wait_ms(100));
  script.commands.push_back(
      ScriptCommand::call([](Services&) { push_key(SDLK_F12, KMOD_LSHIFT); }));
  script.commands.push_back(ScriptCommand::wait_ms(100));
  script.commands.push_back(ScriptCommand::call(title));
  script.commands.push_back(ScriptCommand::wait_ms(300));
  script.commands.push_back(
      ScriptCommand::call([](Services&) { push_key(SDLK_F12, KMOD_RSHIFT); }));
  script.commands.push_back(ScriptCommand::wait_ms(100));
  script.commands.push_back(ScriptCommand::call(title));
  Options options;
  // The body loops for ever, so this limit is what ends the run, 200 ms after the last title is
  // read.
  options.max_time_s = 0.8;
  ShortcutRecording shortcut("probe", {GifPixels::Screen, 0xFFFFFFFFu}, folder.string());
  std::ostringstream said;
  shortcut.say_to(said);
  int status = -1;
  {
    // The same recording object goes to the window and to the observed platform, so it is declared
    // outside this block and outlives both.
    auto window = testing_support::open_window(options, std::move(script), &shortcut);
    ObservedPlatform platform(*window);
    platform.add(shortcut);
    Services services(platform);
    std::ostringstream err;
    status = run_body(
        services,
        [](Services& s) {
          s.set_screen(3, std::nullopt, 0, 0);
          // One more pixel each step keeps the picture changing. In 0.8 s x gets to about 80, far
          // from the wrap at 700 that keeps it within int16_t.
          for (int16_t x = 0;; x = static_cast<int16_t>((x + 1) % 700)) {
            s.set_pixel(pt(x, 100));
            s.pause(20);  // 10 ms
          }
        },
        err);
    platform.end_run(services);
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());

  EXPECT_EQ(status, 0);
  EXPECT_EQ(titles, (std::vector<std::string>{"PROBE - recording", "PROBE"}));
  // Fatal, because the checks below index the first file; it also shows that two presses make one
  // recording, not two.
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_EQ(name.rfind("probe-", 0), 0u) << name;
  EXPECT_EQ(files[0].extension(), ".gif");
  const std::string path = (fs::absolute(folder) / name).lexically_normal().string();
  // The newline in the text searched for pins the end of the path, so a longer name would not
  // match.
  EXPECT_NE(said.str().find("probe: recording to " + path + "\n"), std::string::npos) << said.str();
  EXPECT_NE(said.str().find("probe: recording written to " + path + "\n"), std::string::npos)
      << said.str();
  // A pixel every 10 ms from the first press to the second, 400 ms later.
  const testing_support::GifPlayback gif = testing_support::read_gif(files[0].string());
  EXPECT_GT(gif.frames.size(), 8u);
  // 500 ms less 100 ms is 40 hundredths of a second; 37 to 43 pass, as the keys take effect in a
  // live window.
  EXPECT_NEAR(static_cast<double>(gif.total_cs()), 40, 3);
}

}  // namespace
}  // namespace scr::recording_test
