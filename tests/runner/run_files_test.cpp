// The files a run is given, from outside: never destroyed by a run that cannot start, never
// waited on for ever, never two outputs in one, every failure with its reason, and both
// recordings complete however the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runner/replay_command.h"
#include "runner/script_file.h"
#include "tests/runner/probe_process.h"
#include "tests/runner/runner_fixture.h"
#include "tests/support/gif_image.h"

namespace scr {
namespace {

using testing_support::lines_of;
using testing_support::ProbeResult;
using testing_support::read_file;
using testing_support::Runner;
using testing_support::write_file;

constexpr auto kGenerous = std::chrono::seconds(60);

bool is_symlink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A run that cannot start (here --terminal without a terminal) creates or empties no recording,
// and removes only a file it made itself: a file, a link's target and a device stay as they were.
TEST_F(Runner, ARunThatCannotStartLeavesItsFilesAsTheyWere) {
  write_file(path("kept"), "precious");
  write_file(path("target"), "precious");
  ASSERT_EQ(symlink("target", path("link").c_str()), 0);
  // A copy of /dev/null, where the system lets this test make one (as root).
  const bool device = mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  for (const char* option : {"--record", "--record-keys"}) {
    for (const std::string name : {"kept", "link", "fresh", "null"}) {
      if (name == "null" && !device) continue;
      const ProbeResult r = testing_support::run_probe({"--terminal", option, name}, dir);
      EXPECT_EQ(r.status, 2) << option << " " << name;
      EXPECT_EQ(r.err, "runner_probe: --terminal needs a terminal\n") << option << " " << name;
    }
    EXPECT_EQ(read_file(path("kept")), "precious") << option;
    EXPECT_EQ(read_file(path("target")), "precious") << option;
    EXPECT_TRUE(is_symlink(path("link"))) << option;
    EXPECT_FALSE(exists("fresh")) << option;
    struct stat st {};
    if (device) {
      EXPECT_TRUE(stat(path("null").c_str(), &st) == 0 && S_ISCHR(st.st_mode));
    }
  }
}

// Each says the system's reason, quoting the name escaped; none waits for a reader that never
// comes.
TEST_F(Runner, ARecordingThatCannotBeWrittenSaysWhy) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  const std::string odd = "full\x1b]0;x\x07";  // a name that would retitle the terminal
  ASSERT_EQ(symlink("/dev/full", path(odd).c_str()), 0);
  struct Case {
    const char* option;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"--record", "fifo", "cannot write 'fifo': No such device or address"},
      {"--record-keys", "fifo", "cannot write 'fifo': No such device or address"},
      {"--record-keys", "/dev/full", "cannot write '/dev/full': No space left on device"},
      {"--record-keys", ".", "cannot write '.': Is a directory"},
      {"--record-keys", "no/such/k.txt", "cannot write 'no/such/k.txt': No such file or directory"},
      {"--record", "no/\x1b[2J/x.gif",
       "cannot write 'no/\\x1b[2J/x.gif': No such file or directory"},
      {"--record", odd,
       "recording failed: cannot write 'full\\x1b]0;x\\x07': No space left on device"},
      {"--record-keys", odd, "cannot write 'full\\x1b]0;x\\x07': No space left on device"},
  };
  write_file(path("script.txt"), "key a\nwait 10\nquit\n");
  for (const Case& c : cases) {
    const auto r = testing_support::wait_probe_within(
        testing_support::start_probe({"--headless", "--script", "script.txt", c.option, c.file},
                                     dir),
        kGenerous);
    ASSERT_TRUE(r) << c.option << " " << c.file << ": still running";
    EXPECT_EQ(r->status, 2) << c.option << " " << c.file;
    EXPECT_EQ(r->err, "runner_probe: " + c.message + "\n") << c.option << " " << c.file;
  }
}

// Two outputs of a run into one file, under any names, are refused before the run; nothing is
// left behind. Devices such as /dev/null keep nothing, so they may take several.
TEST_F(Runner, TwoOutputsIntoOneFileAreRefused) {
  ASSERT_EQ(symlink("x", path("to-x").c_str()), 0);
  ASSERT_EQ(symlink("rec.gif", path("to-rec").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the script's third line
    std::string message;
  };
  const std::string same_x = ": the same file as --record 'x'";
  const Case cases[] = {
      {{"--record", "x", "--record-keys", "x"},
       "quit",
       "cannot write 'x' for --record-keys" + same_x},
      {{"--record", "x", "--record-keys", "./x"},
       "quit",
       "cannot write './x' for --record-keys" + same_x},
      {{"--record", "x", "--record-keys", "to-x"},
       "quit",
       "cannot write 'to-x' for --record-keys" + same_x},
      {{"--record", "rec.gif"},
       "snap ./rec.gif",
       "script.txt:3: cannot write './rec.gif': the same file as --record 'rec.gif'"},
      {{"--record", "rec.gif"},
       "snap-page 1 to-rec",
       "script.txt:3: cannot write 'to-rec': the same file as --record 'rec.gif'"},
      {{"--record-keys", "x"},
       "text x",
       "script.txt:3: cannot write 'x': the same file as --record-keys 'x'"},
      {{"--record", "/dev/null", "--record-keys", "/dev/null"}, "text /dev/null", ""},
  };
  for (const Case& c : cases) {
    const ProbeResult r = run_script("key a\nwait 10\n" + c.line + "\nquit\n", c.args);
    EXPECT_EQ(r.status, c.message.empty() ? 0 : 2) << c.line;
    EXPECT_EQ(r.err, c.message.empty() ? "" : "runner_probe: " + c.message + "\n") << c.line;
    EXPECT_EQ(r.out, c.message.empty() ? "key 97\n" : "") << c.line;
    EXPECT_FALSE(exists("x")) << c.line;
    EXPECT_FALSE(exists("rec.gif")) << c.line;
  }
}

// Started with a standard stream closed, a run's files do not take its place: the key printed
// to standard output and the message for standard error stay out of the recording.
TEST_F(Runner, AClosedStandardStreamTakesNothingMeantForIt) {
  write_file(path("script.txt"), "key a\nwait 10\nsnap no/such/x.png\n");
  for (const int closed : {0, 1, 2}) {
    testing_support::ProbeStreams streams;
    streams.closed_fd = closed;
    const ProbeResult r = testing_support::wait_probe(testing_support::start_probe(
        {"--headless", "--script", "script.txt", "--record", "x.gif", "--record-pixels", "screen"},
        dir, streams));
    EXPECT_EQ(r.status, 2) << closed;
    const testing_support::GifLayout layout = testing_support::gif_layout(read_file(path("x.gif")));
    EXPECT_TRUE(layout.complete) << "fd " << closed << " closed";
    EXPECT_FALSE(testing_support::read_gif(path("x.gif")).frames.empty()) << closed;
  }
}

// A closed standard input is no empty script: --script - is refused, as reading it would be; with
// another stream closed, the script on standard input is read.
TEST_F(Runner, AScriptFromAClosedStandardInputIsRefused) {
  struct Case {
    int closed;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {0, 2, "", "runner_probe: <stdin>: cannot read the script: standard input is closed\n"},
      {1, 0, "", ""},  // the key it prints goes nowhere
      {2, 0, "key 97\n", ""},
  };
  for (const Case& c : cases) {
    testing_support::ProbeStreams streams;
    streams.stdin_text = "key a\nwait 10\nquit\n";
    streams.closed_fd = c.closed;
    const ProbeResult r = testing_support::wait_probe(
        testing_support::start_probe({"--headless", "--script", "-"}, dir, streams));
    EXPECT_EQ(r.status, c.status) << "fd " << c.closed << " closed";
    EXPECT_EQ(r.out, c.out) << "fd " << c.closed << " closed";
    EXPECT_EQ(r.err, c.err) << "fd " << c.closed << " closed";
  }
}

// SIGINT, SIGTERM and SIGHUP end the run as its end would: both recordings complete, the keys
// up to the last, then "quit".
TEST_F(Runner, ASignalLeavesBothRecordingsComplete) {
  write_file(path("script.txt"), "key a\n");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::filesystem::remove(path("probe.out"));  // the last run's
    const auto process = testing_support::start_probe(
        {"--headless", "--script", "script.txt", "--max-time", "1e9", "--record", "x.gif",
         "--record-pixels", "screen", "--record-keys", "k.txt"},
        dir);
    for (int i = 0; i < 6000 && read_file(process.out_path).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(read_file(process.out_path), "key 97\n");
    kill(process.pid, signal);
    const ProbeResult r = testing_support::wait_probe(process);
    EXPECT_EQ(r.status, 0) << strsignal(signal) << ": " << r.err;
    EXPECT_TRUE(testing_support::gif_layout(read_file(path("x.gif"))).complete)
        << strsignal(signal);
    const std::vector<std::string> keys = lines_of(read_file(path("k.txt")));
    ASSERT_GE(keys.size(), 3u) << strsignal(signal);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "type a"), keys.end()) << strsignal(signal);
    EXPECT_EQ(keys.back(), "quit") << strsignal(signal);
  }
}

// The replay line of a key script runs as written: the bare name only when that name on PATH
// is this very program, else its absolute path, quoted for the shell.
TEST_F(Runner, TheReplayLineRunsAsWritten) {
  const std::filesystem::path probe = std::filesystem::canonical(RUNNER_PROBE);
  const std::string odd_folder = std::filesystem::canonical(dir).string() + "/it's here";
  std::filesystem::create_directory(odd_folder);
  std::filesystem::copy_file(probe, odd_folder + "/runner_probe");
  std::filesystem::permissions(odd_folder + "/runner_probe", std::filesystem::perms::owner_all);
  struct Case {
    std::string program;
    std::string path_variable;
    std::string replay;  // the program as the replay line writes it
  };
  const std::string probe_folder = probe.parent_path().string();
  const Case cases[] = {
      {probe.string(), "/usr/bin:/bin", probe.string()},
      {probe.string(), "/usr/bin:" + probe_folder, "runner_probe"},
      // Another file of that name comes first on PATH: the bare name would run that one.
      {probe.string(), odd_folder + ":" + probe_folder, probe.string()},
      {odd_folder + "/runner_probe", "/usr/bin", shell_word(odd_folder + "/runner_probe")},
  };
  write_file(path("script.txt"), "key a\nwait 10\nquit\n");
  for (const Case& c : cases) {
    const std::string command =
        "cd " + shell_word(dir) + " && PATH=" + shell_word(c.path_variable) + " " +
        shell_word(c.program) + " --headless --script script.txt --record-keys k.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> keys = lines_of(read_file(path("k.txt")));
    ASSERT_FALSE(keys.empty());
    const std::string replay = "# replay: " + c.replay + " --headless --script k.txt --max-time ";
    EXPECT_EQ(keys[0].substr(0, replay.size()), replay) << c.path_variable;
  }
}

// A key file whose name holds a newline, a tab or another control byte: its replay line stays
// one line with nothing a terminal would act on, and runs as written in bash, replaying that
// very file.
TEST_F(Runner, TheReplayLineOfAnOddlyNamedKeyFileRunsAsWritten) {
  for (const std::string name :
       {"keys\nnew.txt", "tab\there.txt", "it's a \\ \x01\x7f.txt", "caf\xc3\xa9 $HOME `x`.txt"}) {
    const ProbeResult r = run_script("key a\nwait 10\nquit\n", {"--record-keys", name});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = lines_of(read_file(path(name))).at(0);
    EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    })) << first;
    const std::string replay = first.substr(std::string("# replay: ").size());
    const std::string command =
        "cd " + shell_word(dir) + " && bash -c " + shell_word(replay) + " > replayed.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << replay << ": " << read_file(path("replayed.txt"));
    EXPECT_EQ(read_file(path("replayed.txt")), "key 97\n") << replay;
  }
}

// A run whose keys would pass what a script holds says so while it runs, and its key file keeps
// what fits: a script the program reads, which ends where the run ended.
TEST_F(Runner, AKeyRecordingPastWhatAScriptHoldsSaysSoAndKeepsWhatFits) {
  const std::string line = "wait 1\ntype abcdefghijklmnop\n";
  std::string script;
  while (script.size() + line.size() + 5 <= kMaxScriptBytes) script += line;
  script += "quit\n";
  write_file(path("big.txt"), script);
  const ProbeResult r = testing_support::run_probe(
      {"--headless", "--script", "big.txt", "--record-keys", "k.txt"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("--record-keys 'k.txt': the keys from "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pass what a script holds (4 MiB)"), std::string::npos) << r.err;
  const std::string kept = read_file(path("k.txt"));
  EXPECT_LE(kept.size(), kMaxScriptBytes);
  EXPECT_NE(kept.find("\n# Left out: the keys from "), std::string::npos);
  const ProbeResult again =
      testing_support::run_probe({"--headless", "--script", "k.txt", "--max-time", "100000"}, dir);
  EXPECT_EQ(again.status, 0) << again.err;
}

}  // namespace
}  // namespace scr
