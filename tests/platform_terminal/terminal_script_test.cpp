// A script in the terminal ends a run as it does in the window: Escape ends GLIDEVUE, a line not
// reached by the end of the run time fails the run, and either way the terminal is put back.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform_terminal/pty_process.h"
#include "tests/support/files.h"

namespace scr {
namespace {

using testing_support::PtyProcess;

TEST(TerminalScript, EscapeEndsGlidevueAndAnUnreachedLineFailsTheRun) {
  struct Case {
    const char* script;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"type abcdefghijklmnop\nkey Esc\nwait 10\nquit\n", 0, ""},
      {"wait 100\nkey a\nwait 2000\nkey b\n", 2,
       "glidevue: script line 4 not reached: the run time (--max-time) ended first\n"},
  };
  const testing_support::TempFolder folder("terminal_script");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    testing_support::write_file(folder.file("script.txt"), c.script);
    PtyProcess run(GLIDEVUE_PROGRAM, {"--terminal", "--script", "script.txt", "--max-time", "0.5"},
                   folder.path(), testing_support::window_size(100, 50, 1600, 1150));
    EXPECT_EQ(run.wait(30'000), c.status);  // a generous bound for a busy machine
    EXPECT_EQ(testing_support::read_file(folder.file("stderr.txt")), c.err);
    EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));
  }
}

}  // namespace
}  // namespace scr
