// The program itself, headless, driven by a script: its Escape ends GLIDEVUE as the window's does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GLIDEVUE reads no keys, so the 16 typed first fill its buffer for good; Escape needs no room.
// Had it waited, the run would end at --max-time with the "quit" line unreached (status 2); a
// line that asks for more than that after Escape is never reached, which fails the run.
TEST(GlidevueScript, EscapeEndsTheProgramWithStatusZero) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "glidevue_script_escape";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string after = "snap " + (dir / "after.png").string() + "\n";
  for (const bool snap_after : {false, true}) {
    std::ofstream(dir / "script.txt") << "wait 100\ntype abcdefghijklmnop\nwait 100\nkey Esc\n"
                                      << "wait 10\n"
                                      << (snap_after ? after : "") << "quit\n";
    const std::string command = std::string(GLIDEVUE_PROGRAM) + " --headless --script " +
                                (dir / "script.txt").string() + " --max-time 5 2>" +
                                (dir / "err.txt").string();
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), snap_after ? 2 : 0);
    EXPECT_EQ(read_file(dir / "err.txt"),
              snap_after ? "glidevue: script line 6 not reached: the program ended first\n" : "");
    EXPECT_FALSE(fs::exists(dir / "after.png"));  // nothing after Escape ran
  }
  fs::remove_all(dir);
}

}  // namespace
