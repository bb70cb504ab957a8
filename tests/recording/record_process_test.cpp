// The programs' own processes with --record: however the run ends, the file is a complete GIF;
// a file that cannot be written stops the run before it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "script/message_text.h"
#include "tests/recording/recorded_run.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/gif_image.h"

namespace scr::recording_test {
namespace {

using testing_support::GifPlayback;
using testing_support::read_file;
using testing_support::read_gif;
using testing_support::start_process;
using testing_support::wait_process;
using testing_support::write_file;

struct Child {
  pid_t pid = -1;
  std::string err_path;
};

// Starts `program` with `args`, standard error into a file beside `dir`'s recordings, standard
// output into `out` (or nowhere).
Child start(const std::string& program, const std::vector<std::string>& args,
            const std::string& dir, int out = -1) {
  const std::string err_path = dir + "/stderr.txt";
  return {start_process(program, args, dir, {.err = err_path, .out_fd = out}), err_path};
}

std::string folder_of(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// The new file a recording of `path` is made in until it is complete ("PATH.XXXXXX"), if any.
std::string file_beside(const std::string& path) {
  const std::string prefix = std::filesystem::path(path).filename().string() + ".";
  std::error_code gone;
  for (const auto& entry : std::filesystem::directory_iterator(folder_of(path), gone)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6) return entry.path();
  }
  return "";
}

// Until the run `pid` has started recording into `path` (a generous bound for a busy machine).
bool recording_started(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (!file_beside(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Cut short at whatever moment the signal lands: the file is whole, its blocks end in the
// trailer, and its first frames decode. Walking the blocks is cheap however far the run got;
// decoding every frame of a long one is not.
TEST(RecordProcess, ARunCutShortBySigtermLeavesACompleteGif) {
  const std::string gif_path = temp_path("cut.gif");
  const std::string dir = folder_of(gif_path);
  // Headless FLYBOARD would take minutes of real time for its hour of program time.
  const Child child = start(FLYBOARD_BINARY,
                            {"--headless", "--record-pixels", "screen", "--record", gif_path}, dir);
  ASSERT_GT(child.pid, 0);
  // Until the recording is well under way (a generous bound for a busy machine): it goes into a
  // new file beside its own, which takes the name once complete.
  const auto size = [&] {
    const std::string made = file_beside(gif_path);
    std::error_code not_yet;
    const auto bytes = std::filesystem::file_size(made, not_yet);
    return made.empty() || not_yet ? 0 : bytes;
  };
  for (int i = 0; i < 6000 && size() < 64 * 1024; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child.pid, SIGTERM);
  EXPECT_EQ(wait_process(child.pid), 0) << read_file(child.err_path);
  const std::string bytes = read_file(gif_path);
  const testing_support::GifLayout layout = testing_support::gif_layout(bytes);
  EXPECT_TRUE(layout.complete);
  ASSERT_GT(layout.frame_ends.size(), 10u);
  EXPECT_LT(layout.total_cs, 3600 * 100);
  // The first ten frames with the trailer after them: a GIF of their own that decodes.
  const std::string first_path = temp_path("first.gif");
  testing_support::write_file(first_path, bytes.substr(0, layout.frame_ends[9]) + ';');
  EXPECT_EQ(read_gif(first_path).frames.size(), 10u);
}

// A stop while the run catches up to --start-at (which at this moment would take hours) is taken
// at once, as while live: the run ends with status 0, its recordings complete.
TEST(RecordProcess, AStopWhileCatchingUpEndsTheRunWithCompleteRecordings) {
  const std::string gif_path = temp_path("caught.gif");
  const std::string keys_path = temp_path("caught.txt");
  const std::string dir = folder_of(gif_path);
  // The window (on SDL's offscreen driver) without the system's GL libraries: they leak on
  // unloading, which the leak checker reports.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  const Child child = start(FLYBOARD_BINARY,
                            {"--start-at", "1e9", "--record-pixels", "screen", "--record", gif_path,
                             "--record-keys", keys_path},
                            dir);
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(recording_started(gif_path));
  kill(child.pid, SIGTERM);
  const std::optional<int> status =
      testing_support::wait_process_within(child.pid, std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value()) << "still catching up a minute after the stop";
  EXPECT_EQ(*status, 0) << read_file(child.err_path);
  EXPECT_TRUE(testing_support::gif_layout(read_file(gif_path)).complete);
  const std::string keys = read_file(keys_path);
  EXPECT_TRUE(keys.ends_with("quit\n")) << keys;
  EXPECT_EQ(file_beside(gif_path), "");
  EXPECT_EQ(file_beside(keys_path), "");
}

// A second signal ends the process at once, as a run that stops passing time must still end;
// the recordings' files keep what they held, whole, and nothing is left beside them.
TEST(RecordProcess, ASecondSignalLeavesTheFilesAsTheyWere) {
  const std::string gif_path = temp_path("kept.gif");
  const std::string keys_path = temp_path("kept.txt");
  const std::string dir = folder_of(gif_path);
  write_file(gif_path, "an earlier recording");
  write_file(keys_path, "wait 1\nkey a\n");
  const Child child = start(
      FLYBOARD_BINARY,
      {"--headless", "--record", gif_path, "--record-keys", keys_path, "--max-time", "1e6"}, dir);
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(recording_started(gif_path));
  // Both signals land together, before the first could end the run.
  kill(child.pid, SIGSTOP);
  kill(child.pid, SIGINT);
  kill(child.pid, SIGTERM);
  kill(child.pid, SIGCONT);
  EXPECT_EQ(wait_process(child.pid), -1);  // ended by the signal
  EXPECT_EQ(read_file(gif_path), "an earlier recording");
  EXPECT_EQ(read_file(keys_path), "wait 1\nkey a\n");
  EXPECT_EQ(file_beside(gif_path), "");
  EXPECT_EQ(file_beside(keys_path), "");
}

// Also when the script still had a line to run (status 2): the recording lasts to the end of
// the run, not to where the program's last wait began.
TEST(RecordProcess, ARunEndedByItsTimeLimitLastsExactlyThatLong) {
  const std::string gif_path = temp_path("limit.gif");
  const std::string dir = folder_of(gif_path);
  const std::string script_path = dir + "/left.txt";
  write_file(script_path, "wait 99999\nkey b\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    int64_t total_cs;
  };
  const Case cases[] = {
      {{"--max-time", "7.5"}, 0, 750},
      {{"--max-time", "3", "--script", script_path}, 2, 300},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--record", gif_path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Child child = start(GLIDEVUE_BINARY, args, dir);
    EXPECT_EQ(wait_process(child.pid), c.status) << read_file(child.err_path);
    const GifPlayback gif = read_gif(gif_path);
    EXPECT_GT(gif.frames.size(), 10u);
    EXPECT_EQ(gif.total_cs(), c.total_cs);
  }
}

// A recording into a pipe whose reader goes away fails the run with the reason, status 2.
TEST(RecordProcess, ARecordingIntoAPipeClosedEarlyFailsWithTheReason) {
  const std::string dir = folder_of(temp_path("x"));
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const Child child =
      start(GLIDEVUE_BINARY, {"--headless", "--record-pixels", "screen", "--record", "/dev/stdout"},
            dir, ends[1]);
  close(ends[1]);
  char header[6] = {};
  EXPECT_EQ(read(ends[0], header, sizeof header), 6);
  EXPECT_EQ(std::string(header, 6), "GIF89a");
  close(ends[0]);
  EXPECT_EQ(wait_process(child.pid), 2);
  EXPECT_EQ(read_file(child.err_path),
            "glidevue: recording failed: cannot write '/dev/stdout': Broken pipe\n");
}

TEST(RecordProcess, AFileThatCannotBeWrittenIsAnErrorBeforeTheRun) {
  const std::string dir = folder_of(temp_path("x"));
  for (const char* option : {"--record", "--record-keys"}) {
    const Child child =
        start(GLIDEVUE_BINARY, {"--headless", "--max-time", "1", option, dir + "/none/x.gif"}, dir);
    EXPECT_EQ(wait_process(child.pid), 2) << option;
    EXPECT_EQ(read_file(child.err_path), "glidevue: cannot write " +
                                             quoted_for_message(dir + "/none/x.gif") +
                                             ": No such file or directory\n");
  }
}

}  // namespace
}  // namespace scr::recording_test
