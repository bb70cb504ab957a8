// The GIF container is this project's own (platform/common/gif_encoder): a recording's file is,
// byte for byte, the one the giflib-based writer it replaced wrote for the same run (kept in
// data/, made by that writer).
#include <gtest/gtest.h>

#include <string>

#include "tests/recording/recorded_run.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace scr::recording_test {
namespace {

TEST(GifBytes, ARecordingIsTheFileGiflibWroteForTheSameRun) {
  const std::string gif_path = temp_path("same.gif");
  ASSERT_EQ(
      testing_support::run_process(
          GLIDEVUE_BINARY,
          {"--headless", "--max-time", "0.6", "--phosphor", "amber", "--record", gif_path}, "."),
      0);
  const std::string written = testing_support::read_file(gif_path);
  const std::string before =
      testing_support::read_file(GIF_DATA_DIR "/glidevue-0.6s-amber-giflib.gif");
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(written == before) << written.size() << " bytes against " << before.size();
}

}  // namespace
}  // namespace scr::recording_test
