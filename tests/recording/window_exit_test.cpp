// A window run that the process leaves through exit() in the middle, as Xlib's handler for a
// lost display does from inside SDL's event pump: both recordings the command line asked for are
// complete all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "flyboard/flyboard.h"
#include "platform/sdl/window.h"
#include "runner/recordings.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/support/files.h"
#include "tests/support/gif_image.h"

namespace scr::recording_test {
namespace {

using WindowExit = testing_support::WindowTest;

// The keys up to the last, then "quit"; the GIF to where program time last passed.
TEST_F(WindowExit, ExitInTheMiddleOfTheRunLeavesBothRecordingsComplete) {
  // A folder of this test's own: the child's exit() takes the shared ones with it.
  const testing_support::TempFolder folder("window_exit");
  Options options;
  options.record_path = folder.file("x.gif");
  options.record_keys_path = folder.file("x.txt");
  options.record_screen_pixels = true;
  EXPECT_EXIT(
      {
        RunRecordings recordings;
        if (!recordings.open(options, "test", {}, "")) std::_Exit(3);
        Script script = parse_script("wait 100\nkey a\ntype bc\nwait 300\n");
        script.commands.push_back(ScriptCommand::call([](Services&) { std::exit(1); }));
        auto window =
            testing_support::open_window(options, std::move(script), recordings.shortcut(), "TEST");
        if (!recordings.start()) std::_Exit(4);
        recordings.run(
            *window, [](Services& s) { flyboard::Flyboard(s).run(); }, std::cerr);
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(1), "");
  const testing_support::GifPlayback gif = testing_support::read_gif(*options.record_path);
  EXPECT_GT(gif.frames.size(), 5u);
  // The hook ran at 400 ms, in a wait that began less than a frame before.
  EXPECT_GE(gif.total_cs(), 38);
  EXPECT_LE(gif.total_cs(), 40);
  const std::vector<std::string> keys =
      testing_support::lines_of(testing_support::read_file(*options.record_keys_path));
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[0].rfind("# replay: ", 0), 0u) << keys[0];
  EXPECT_NE(std::find(keys.begin(), keys.end(), "type abc"), keys.end());
  EXPECT_EQ(keys.back(), "quit");
}

}  // namespace
}  // namespace scr::recording_test
