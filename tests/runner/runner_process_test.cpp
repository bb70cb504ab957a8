// The whole runner from outside: the test program driven by scripts on its command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/replay_command.h"
#include "tests/runner/probe_process.h"
#include "tests/runner/runner_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"

namespace scr {
namespace {

using testing_support::lines_of;
using testing_support::ProbeResult;
using testing_support::read_file;
using testing_support::read_png;
using testing_support::Runner;

// Runs the probe program as a child process, drives it with a script or with command-line options,
// and compares its exit status, standard output, standard error and written files with what is
// expected. Most tests write a script into the fixture's folder, run the probe to its end and look
// at the result; the signal test watches the output while the child still runs. Status 0 stands
// for a run that ended as asked, also at its time limit or on SIGTERM. Status 1 stands for a
// failure in the program or in writing help, and 2 for bad options, scripts, displays or output
// files. Many scripts put a wait between a key and a snapshot or dump, so that the program has
// handled the key before its screen is captured.
TEST_F(Runner, KeysAndTypedTextReachReadKeyInOrder) {
  const ProbeResult r = run_script(
      "key Up a Enter F2 Space\n"
      "wait 20\n"
      "type Ho !\n"
      "key Alt+Q\n"
      "key b\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected{"key 0 72", "key 97",  "key 13", "key 0 60", "key 32",
                                          "key 72",   "key 111", "key 32", "key 33",   "key 0 16"};
  EXPECT_EQ(lines_of(r.out), expected);  // Alt+Q ended the program before "b"
  EXPECT_EQ(r.err, "");
}

// The 40 keys stand on one script line with no wait between them. The output is compared as a
// whole, so a dropped, doubled or reordered key fails the test.
TEST_F(Runner, MoreKeysThanTheBufferHoldsAllArrive) {
  std::string names, expected_out;
  for (int i = 0; i < 40; ++i) {
    // The letters wrap after Z: i = 25 gives 'Z' (90), i = 26 gives 'A' (65) again, and the last,
    // i = 39, gives 'N' (78). Each name is a single character, so its code is also the number the
    // probe must print.
    const char c = static_cast<char>('A' + i % 26);
    names += std::string(" ") + c;
    expected_out += "key " + std::to_string(static_cast<int>(c)) + "\n";
  }
  const ProbeResult r = run_script("key" + names + "\nkey Alt+Q\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected_out + "key 0 16\n");
}

TEST_F(Runner, F1GoesToItsTrapHandler) {
  const ProbeResult r = run_script("key a\nwait 10\nkey F1\nwait 10\ntext t.txt\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // F1 leaves no "key" line: the trap takes the key, and the normal key reading does not see it as
  // well.
  EXPECT_EQ(r.out, "key 97\ntrap F1\n");
  // Index 24 is the last of the 25 dumped rows. A shorter dump makes at() throw, which fails the
  // test instead of reading past the end.
  EXPECT_EQ(lines_of(read_file(path("t.txt"))).at(24).substr(0, 8), "F1 TRAP ");
}

TEST_F(Runner, SnapshotsShowTheVisibleOrTheChosenPage) {
  // Page 1 is captured twice: first by number while another page is showing, then as the visible
  // page after "f" has flipped to it. Both files must hold the same picture.
  const ProbeResult r = run_script(
      "key a b c\n"
      "wait 10\n"
      "snap visible.png\n"
      "snap-page 1 page1.png\n"
      "key f\n"
      "wait 10\n"
      "snap flipped.png\n"
      "quit\n");
  ASSERT_EQ(r.status, 0) << r.err;

  const auto visible = read_png(path("visible.png"));
  // The size is asserted first because the pixel checks below use fixed coordinates that must lie
  // inside the image.
  ASSERT_EQ(visible.width, 720);
  ASSERT_EQ(visible.height, 348);
  // One pixel per key at (n, 300), the fourth key not yet pressed.
  EXPECT_TRUE(visible.lit(0, 300) && visible.lit(1, 300) && visible.lit(2, 300));
  EXPECT_TRUE(visible.dark(3, 300));
  // This point lies inside the box drawn on page 1, so a dark pixel here shows that the visible
  // page was captured and not page 1.
  EXPECT_TRUE(visible.dark(100, 100));
  int lit_in_first_row = 0;
  // Counts lit pixels in the top left strip, 88 wide and 14 high. The check is only a lower bound,
  // so it proves that text was drawn there without fixing the shape of the letters.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 88; ++x) lit_in_first_row += visible.lit(x, y);
  EXPECT_GT(lit_in_first_row, 20);  // "PROBE READY"

  // Page 1 holds only the 10 x 5 filled box at (100,100)-(109,104).
  for (const char* name : {"page1.png", "flipped.png"}) {
    const auto page1 = read_png(path(name));
    ASSERT_EQ(page1.width, 720) << name;
    // Two counts are needed: 50 in the box means all of its 10 x 5 pixels are lit, and 50 in total
    // means that nothing outside it is.
    int lit = 0, lit_in_box = 0;
    for (int y = 0; y < 348; ++y) {
      for (int x = 0; x < 720; ++x) {
        lit += page1.lit(x, y);
        lit_in_box += page1.lit(x, y) && x >= 100 && x <= 109 && y >= 100 && y <= 104;
      }
    }
    EXPECT_EQ(lit, 50) << name;
    EXPECT_EQ(lit_in_box, 50) << name;
  }
}

TEST_F(Runner, TextDumpIsTwentyFiveLinesOfEighty) {
  const ProbeResult r = run_script("key a\nwait 5\ntext screen.txt\nquit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = read_file(path("screen.txt"));
  // Each row is 80 characters and a newline, 2025 bytes in all, so trailing blanks are kept and
  // the last row ends with a newline too.
  ASSERT_EQ(text.size(), 25u * 81u);
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 25u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(lines[0], "PROBE READY" + std::string(69, ' '));
  // The two blanks after 97 belong to the check: no other digit may follow the number.
  EXPECT_EQ(lines[1].substr(0, 13), "LAST KEY 97  ");
  EXPECT_EQ(lines[2], std::string(80, ' '));
}

TEST_F(Runner, InputValueReadsTypedNumbers) {
  const ProbeResult r =
      run_script("key i\ntype 1x\nkey Backspace\ntype 2.5\nkey Enter\nwait 5\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Backspace removes the "x", so "1" and "2.5" join to 12.5. The characters typed into the prompt
  // print no "key" lines; only the "i" that opened it does (105).
  EXPECT_EQ(r.out, "key 105\nvalue 12.5\n");
}

TEST_F(Runner, TheRunEndsWithStatusZeroAtMaxTimeOrAfterTheScript) {
  // The three scripts are a key that falls due before the limit, no lines at all, and a last wait
  // that outlasts the limit. The third still passes because a wait that is cut short leaves
  // nothing undone.
  for (const std::string& script :
       {std::string("wait 100\nkey a\n"), std::string(""), std::string("key a\nwait 900\n")}) {
    const ProbeResult r = run_script(script, {"--max-time", "0.5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, script.empty() ? "" : "key 97\n");
    EXPECT_EQ(r.err, "");
  }
}

// A script that was not played to its end by the end of the run time fails the run; nothing due
// after the end happens.
TEST_F(Runner, ALineNotReachedByMaxTimeFailsTheRun) {
  const ProbeResult late = run_script("key a\n\nwait 600\nkey b\nquit\n", {"--max-time=0.5"});
  EXPECT_EQ(late.status, 2);
  EXPECT_EQ(late.err,
            "runner_probe: script line 4 not reached: the run time (--max-time) ended first\n");
  EXPECT_EQ(late.out, "key 97\n");
}

// So does a line the program never reached because it ended itself first (here Alt+Q).
TEST_F(Runner, ALineAfterTheProgramsEndFailsTheRun) {
  const ProbeResult r = run_script("key a\nwait 10\nkey Alt+Q\nwait 10\ntext never.txt\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "runner_probe: script line 5 not reached: the program ended first\n");
  EXPECT_EQ(r.out, "key 97\nkey 0 16\n");
  EXPECT_FALSE(exists("never.txt"));
  // Only waits and a quit left ask for nothing.
  const ProbeResult done = run_script("key Alt+Q\nwait 10\nquit\n");
  EXPECT_EQ(done.status, 0) << done.err;
}

TEST_F(Runner, AFailureEndsWithStatusOneAfterItsMessage) {
  // Without a key after the failure the run ends at max time; with one it ends at that key.
  for (const std::string& script :
       {std::string("key x\n"), std::string("key x\nwait 50\nkey a\n")}) {
    const ProbeResult r = run_script(script, {"--max-time", "5"});
    // Status 1 keeps a failure inside the program apart from a fault in its script, which gives 2.
    EXPECT_EQ(r.status, 1) << script;
    EXPECT_NE(r.err.find("Illegal function call"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Hit any key to return to system"), std::string::npos) << r.err;
  }
}

TEST_F(Runner, ScriptFromStandardInput) {
  // The script name "-" means standard input, which is fed from the last argument.
  const ProbeResult r =
      testing_support::run_probe({"--headless", "--script", "-"}, dir, "key z\nwait 10\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "key 122\n");
}

TEST_F(Runner, BadOptionsStopBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--headless", "--speed", "0"}, "'--speed'"},
      {{"--headless", "--bogus"}, "'--bogus'"},
      {{"--headless", "--max-time"}, "'--max-time' needs a value"},
      {{"--scale=12", "--headless"}, "'--scale'"},
  };
  // The snapshot is the script's first line, so a run that got started at all would leave
  // early.png behind.
  testing_support::write_file(path("snap.txt"), "snap early.png\nquit\n");
  for (const Case& c : cases) {
    std::vector<std::string> args{"--script", "snap.txt"};
    // The case's own arguments go last so that "--max-time" can end the command line. With
    // "--script" after it, that word could be taken as its value.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProbeResult r = testing_support::run_probe(args, dir);
    EXPECT_EQ(r.status, 2) << c.mentions;
    EXPECT_NE(r.err.find(std::string("runner_probe: ")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Try 'runner_probe --help'."), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("early.png"));
  }
}

TEST_F(Runner, BadScriptsStopBeforeAnythingRuns) {
  // The first line is valid, yet its snapshot must not appear: the script is checked to its end
  // before its first line is played.
  const ProbeResult bad_line = run_script("snap early.png\n\nkey Up Sideways\n");
  EXPECT_EQ(bad_line.status, 2);
  EXPECT_EQ(bad_line.err, "runner_probe: script.txt:3: unknown key name 'Sideways'\n");
  EXPECT_FALSE(exists("early.png"));

  // A NUL would cut the name on its way to the system.
  const ProbeResult nul = run_script(std::string("key a\nsnap a\0b.png\nquit\n", 24));
  // The length 24 passed with the literal counts the bytes beyond its NUL. Without it the string
  // would stop after "snap a" and the case would test nothing.
  EXPECT_EQ(nul.status, 2);
  EXPECT_EQ(nul.err, "runner_probe: script.txt:2: a NUL byte in the line\n");
  // "a" is the name that would be left if "a\0b.png" were cut at its NUL.
  EXPECT_FALSE(exists("a"));

  const ProbeResult missing =
      testing_support::run_probe({"--headless", "--script", "missing.txt"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("missing.txt"), std::string::npos) << missing.err;
}

// A demo's keys file is read and checked before anything runs: a line that is not a key's stops
// the run at its line, before any window or terminal is opened.
TEST_F(Runner, ABadDemoFileStopsBeforeAnythingRuns) {
  testing_support::write_file(path("demo.txt"), "wait 100\nsnap early.png\nkey a\n");
  const ProbeResult snap = testing_support::run_probe({"--demo", "demo.txt"}, dir);
  EXPECT_EQ(snap.status, 2);
  EXPECT_EQ(snap.err,
            "runner_probe: demo.txt:2: a demo plays only \"wait\", \"key\", \"type\" and "
            "\"quit\"\n");
  EXPECT_FALSE(exists("early.png"));
  const ProbeResult missing = testing_support::run_probe({"--terminal", "--demo", "gone.txt"}, dir);
  EXPECT_EQ(missing.status, 2);
  // Only the start of the message is compared, up to the colon after the file name.
  EXPECT_NE(missing.err.find("runner_probe: gone.txt: "), std::string::npos) << missing.err;
}

// Each unreadable script stops the run before it starts: one line naming the file and why.
TEST_F(Runner, UnreadableOrEndlessScriptsStopWithTheReason) {
  struct Case {
    std::string script;
    std::string stdin_path;
    std::string message;
  };
  // These fail at different points. A folder and /proc/self/mem can be opened, but the first read
  // fails. /dev/zero gives neither a newline nor an end, so only the line limit stops the reading.
  // Standard input appears in the message as <stdin>.
  const Case cases[] = {
      {dir, "", dir + ": cannot read the script: Is a directory"},
      {"/proc/self/mem", "", "/proc/self/mem: cannot read the script: Input/output error"},
      {"-", dir, "<stdin>: cannot read the script: Is a directory"},
      {"/dev/zero", "", "/dev/zero:1: line longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    testing_support::ProbeStreams streams;
    streams.stdin_path = c.stdin_path;
    const ProbeResult r = testing_support::wait_probe(
        testing_support::start_probe({"--headless", "--script", c.script}, dir, streams));
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, "runner_probe: " + c.message + "\n") << c.script;
    EXPECT_EQ(r.out, "");
  }
}

// A snapshot or text dump that cannot be written fails the run at once, naming the program, the
// line, the file and the reason; a pipe nobody reads is such a file, /dev/null is not.
TEST_F(Runner, AnOutputFileThatCannotBeWrittenFailsTheRun) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  struct Case {
    std::string command;
    std::string reason;  // empty: written
  };
  // Missing folders fail when the file is opened, while /dev/full opens well and fails only when
  // data is written, so errors that come late must be noticed too. The name with an escape byte
  // must come out as visible text.
  const Case cases[] = {
      {"snap no/such/dir/x.png", "cannot write 'no/such/dir/x.png': No such file or directory"},
      {"text no/such/dir/x.txt", "cannot write 'no/such/dir/x.txt': No such file or directory"},
      {"snap-page 1 /dev/full", "cannot write '/dev/full': No space left on device"},
      {"text /dev/full", "cannot write '/dev/full': No space left on device"},
      {"snap fifo", "cannot write 'fifo': No such device or address"},
      {"text fifo", "cannot write 'fifo': No such device or address"},
      {"snap /dev/null", ""},
      {"text /dev/null", ""},
      {"text no/\x1b[2Jdir/x.txt",
       "cannot write 'no/\\x1b[2Jdir/x.txt': No such file or directory"},
  };
  for (const Case& c : cases) {
    testing_support::write_file(path("script.txt"), "key a\nwait 5\n" + c.command + "\nkey b\n");
    // Opening a FIFO for writing normally blocks until a reader comes, and here none does. The
    // limit of 20 seconds turns such a hang into a failed test.
    const auto r = testing_support::wait_probe_within(
        testing_support::start_probe({"--headless", "--script", "script.txt", "--max-time", "1"},
                                     dir),
        std::chrono::seconds(20));
    ASSERT_TRUE(r) << c.command << ": still running";
    if (c.reason.empty()) {
      EXPECT_EQ(r->status, 0) << c.command;
      EXPECT_EQ(r->err, "") << c.command;
      EXPECT_EQ(r->out, "key 97\nkey 98\n") << c.command;
    } else {
      EXPECT_EQ(r->status, 2) << c.command;
      EXPECT_EQ(r->err, "runner_probe: script line 3: " + c.reason + "\n") << c.command;
      EXPECT_EQ(r->out, "key 97\n") << c.command;
    }
  }
}

TEST_F(Runner, HelpAndVersion) {
  const ProbeResult help = testing_support::run_probe({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: runner_probe"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--max-time"), std::string::npos) << help.out;
  const ProbeResult version = testing_support::run_probe({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("1.0.0"), std::string::npos) << version.out;
}

TEST_F(Runner, DashHIsHelp) {
  const ProbeResult help = testing_support::run_probe({"-h"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: runner_probe"), std::string::npos) << help.out;
}

// Output that cannot be written is a failure, as for any command-line tool: a full device, or
// a pipe whose reader has gone (the process must not die of SIGPIPE).
TEST_F(Runner, HelpOrVersionThatCannotBeWrittenFails) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // The read end is closed before a child starts, so no process holds it. With a reader still
  // open, the short text would fit into the pipe's buffer and the write would succeed.
  close(pipe_ends[0]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    int out;
    const char* reason;
  };
  for (const Case& c : {Case{full, "No space left on device"}, Case{pipe_ends[1], "Broken pipe"}}) {
    testing_support::ProbeStreams streams;
    streams.stdout_fd = c.out;
    for (const char* option : {"--help", "--version"}) {
      const ProbeResult r =
          testing_support::wait_probe(testing_support::start_probe({option}, dir, streams));
      EXPECT_EQ(r.status, 1) << option << " " << c.reason;
      EXPECT_EQ(r.err,
                std::string("runner_probe: cannot write to standard output: ") + c.reason + "\n")
          << option;
    }
  }
  // Both descriptors serve two runs each, one per option, so they stay open until the loops are
  // done.
  close(full);
  close(pipe_ends[1]);
}

TEST_F(Runner, MessagesShowScriptTextEscaped) {
  const ProbeResult r = run_script("wait 5\nkey \x1b]0;owned\x07\n");
  EXPECT_EQ(r.status, 2);
  // The doubled backslashes stand for a literal backslash: the message must spell the control
  // bytes out as text, not send them to the terminal.
  EXPECT_EQ(r.err, "runner_probe: script.txt:2: unknown key name '\\x1b]0;owned\\x07'\n");
}

// So is the DISPLAY value in the message for a display that cannot be opened.
TEST_F(Runner, AnUnusableDisplayIsNamedEscaped) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a console display may be present";
  // Taking these variables out of the environment keeps another video driver or a Wayland session
  // from being chosen, so that the run depends on the bad DISPLAY value. Standard error goes to a
  // file because system() returns only a status.
  const std::string command =
      "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "
      "DISPLAY=" +
      shell_word("\x1b]0;owned\x07:99") + " " + shell_word(RUNNER_PROBE) + " 2>" +
      shell_word(path("err.txt"));
  // The value is a wait status, not an exit code, so WIFEXITED has to hold before WEXITSTATUS
  // means anything.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(read_file(path("err.txt")),
            "runner_probe: no display available (cannot open the X display "
            "'\\x1b]0;owned\\x07:99'); use --headless to run without a window\n");
}

TEST_F(Runner, TerminationSignalEndsTheRunWithStatusZero) {
  testing_support::write_file(path("script.txt"), "key a\n");
  // The script ends after one key and the time limit is far beyond the test's length, so the
  // signal is what ends this run.
  const auto process = testing_support::start_probe(
      {"--headless", "--script", "script.txt", "--max-time", "1e9"}, dir);
  // Wait (bounded) until the program is in its loop, then ask it to stop.
  for (int i = 0; i < 2000 && read_file(process.out_path).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(read_file(process.out_path), "key 97\n");
  kill(process.pid, SIGTERM);
  const ProbeResult r = testing_support::wait_probe(process);
  // A process killed by an unhandled SIGTERM would have no exit status of its own; 0 shows that
  // the signal was caught and the run closed normally.
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace scr
