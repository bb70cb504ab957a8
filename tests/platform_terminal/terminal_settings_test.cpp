// The terminal starts from the kept settings, as the window does: the file's phosphor colours
// the picture unless the command line gives one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/common/platform_settings.h"
#include "platform/terminal/terminal_frames.h"
#include "tests/platform_terminal/pty_process.h"
#include "tests/support/files.h"

namespace scr {
namespace {

using testing_support::PtyProcess;

// The first definition of the lit colour (sixel colour 1) in `out`; empty when none is whole.
std::string lit_colour_in(const std::string& out) {
  const std::size_t at = out.find("#1;2;");
  if (at == std::string::npos) return "";
  const std::size_t end = out.find_first_not_of("0123456789;", at + 1);
  return end == std::string::npos ? "" : out.substr(at, end - at);
}

// How the terminal's sixel pictures define the lit colour of `phosphor`.
std::string lit_colour(Phosphor phosphor) {
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  std::string out;
  append_whole_picture(Display::PageBits{}, ScaleMap(g.picture), g,
                       {kDarkColour & 0xFFFFFF, phosphor_colour(phosphor) & 0xFFFFFF}, out);
  return lit_colour_in(out);
}

// The lit colour of the first picture WAYPLOT5 sends with `args`.
std::string first_lit_colour(const std::string& dir, const std::vector<std::string>& args) {
  PtyProcess run(WAYPLOT5_PROGRAM, args, dir, testing_support::window_size(100, 50, 1600, 1150));
  run.read_until([](const std::string& out) { return !lit_colour_in(out).empty(); }, 30'000);
  const std::string colour = lit_colour_in(run.output());
  run.type("\x03");
  EXPECT_EQ(run.wait(30'000), 0);
  return colour;
}

TEST(TerminalSettings, TheFilesPhosphorUnlessTheCommandLineGivesOne) {
  const testing_support::TempFolder folder("terminal_settings");
  // The child's XDG_CONFIG_HOME (the process helpers' rule).
  std::filesystem::create_directories(folder.file("config/flight-displays"));
  testing_support::write_file(folder.file("config/flight-displays/settings.ini"),
                              "phosphor = amber\n");
  ASSERT_NE(lit_colour(Phosphor::Amber), lit_colour(Phosphor::White));
  EXPECT_EQ(first_lit_colour(folder.path(), {"--terminal", "--terminal-graphics", "sixel"}),
            lit_colour(Phosphor::Amber));
  EXPECT_EQ(first_lit_colour(folder.path(),
                             {"--terminal", "--terminal-graphics", "sixel", "--phosphor", "green"}),
            lit_colour(Phosphor::Green));
}

}  // namespace
}  // namespace scr
