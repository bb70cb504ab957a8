// The program itself, headless, driven by a script: its Escape ends GLIDEVUE as the window's does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using scr::testing_support::read_file;

// GLIDEVUE reads no keys, so the 16 typed first fill its buffer for good; Escape needs no room.
// Had it waited, the run would end at --max-time with the "quit" line unreached (status 2); a
// line that asks for more than that after Escape is never reached, which fails the run.
TEST(GlidevueScript, EscapeEndsTheProgramWithStatusZero) {
  const scr::testing_support::TempFolder folder("glidevue_script_escape");
  for (const bool snap_after : {false, true}) {
    scr::testing_support::write_file(folder.file("script.txt"),
                                     std::string("wait 100\ntype abcdefghijklmnop\nwait 100\n") +
                                         "key Esc\nwait 10\n" +
                                         (snap_after ? "snap after.png\n" : "") + "quit\n");
    const int status = scr::testing_support::run_process(
        GLIDEVUE_PROGRAM, {"--headless", "--script", "script.txt", "--max-time", "5"},
        folder.path(), {.err = folder.file("err.txt")});
    EXPECT_EQ(status, snap_after ? 2 : 0);
    EXPECT_EQ(read_file(folder.file("err.txt")),
              snap_after ? "glidevue: script line 6 not reached: the program ended first\n" : "");
    EXPECT_FALSE(std::filesystem::exists(folder.file("after.png")));  // nothing after Escape ran
  }
}

}  // namespace
