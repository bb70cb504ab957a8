// Recordings of the programs' screens read back with giflib and compared with snapshots of the
// same runs at the same program times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "flyboard/flyboard.h"
#include "glidevue/glidevue.h"
#include "recording/frame_timing.h"
#include "tests/recording/recorded_run.h"
#include "tests/support/gif_image.h"

namespace scr::recording_test {
namespace {

using frame_timing::boundary_us;
using testing_support::GifPlayback;
using testing_support::read_gif;

std::vector<int64_t> every_boundary_until(int64_t end_us) {
  std::vector<int64_t> times;
  for (int64_t k = 0; boundary_us(k) < end_us; ++k) times.push_back(boundary_us(k));
  return times;
}

// Each frame is the visible page at the boundary where it starts (its start known from the
// delays before it to within 5 ms, well inside the 16.7 ms between boundaries); every boundary
// whose picture differs from the frame then showing is less than 20 ms after that frame.
void expect_frames_match_snapshots(const GifPlayback& gif, const RunResult& run) {
  ASSERT_FALSE(gif.frames.empty());
  std::vector<int64_t> starts;  // boundary index of each frame
  int64_t elapsed_cs = 0;
  for (const GifPlayback::Frame& frame : gif.frames) {
    const auto index = static_cast<int64_t>(std::llround(elapsed_cs * 10'000 * 60 / 1e6));
    EXPECT_LE(std::llabs(boundary_us(index) - elapsed_cs * 10'000), 5'000);
    starts.push_back(index);
    elapsed_cs += frame.delay_cs;
  }
  std::size_t frame = 0;
  int mismatches = 0;
  for (const auto& [time, page] : run.snapshots) {
    while (frame + 1 < starts.size() && boundary_us(starts[frame + 1]) <= time) ++frame;
    const std::vector<uint8_t>& shown = gif.frames[frame].screen;
    const bool same = std::equal(shown.begin(), shown.end(), page.begin());
    if (boundary_us(starts[frame]) == time) {
      EXPECT_TRUE(same) << "frame " << frame << " at " << time << " us";
    } else if (!same && time - boundary_us(starts[frame]) >= frame_timing::kMinGapUs) {
      ++mismatches;
      ADD_FAILURE() << "the picture at " << time << " us is missing after frame " << frame;
    }
    if (mismatches > 3) return;
  }
}

// The recording lasts as long as the run, unless the picture changed at its very end: that last
// picture lasts the shortest delay, past the end.
void expect_length_of_run(const GifPlayback& gif, const RunResult& run) {
  ASSERT_FALSE(gif.frames.empty());
  const int64_t last_delay_cs = gif.frames.back().delay_cs;
  const int64_t length_us = gif.total_cs() * 10'000;
  const bool changed_at_the_end =
      last_delay_cs == frame_timing::kMinDelayCs &&
      std::llabs(length_us - last_delay_cs * 10'000 - run.end_us) <= 5'000;
  EXPECT_TRUE(std::llabs(length_us - run.end_us) <= 5'000 || changed_at_the_end)
      << length_us << " us for a run of " << run.end_us;
}

// FLYBOARD turning, speeding up and opening a menu: pages flipped every 60th of a second.
TEST(GifRecording, FlyboardFramesAreThePagesShownAtTheirTimes) {
  Timeline timeline;
  timeline.keys_at(300'000, "Left Left Left Up Up");
  timeline.keys_at(900'000, "PgDn PgDn");
  timeline.keys_at(1'400'000, "Enter");
  timeline.keys_at(1'900'000, "PgDn PgDn Alt+Q");
  timeline.keys_at(2'600'000, "Right Right Right Right Right Right");
  const double seconds = 3.5;
  const std::string path = temp_path("flyboard.gif");
  const RunResult run = run_recorded([](Services& s) { flyboard::Flyboard(s).run(); }, timeline,
                                     seconds, path, every_boundary_until(3'500'000));
  EXPECT_EQ(run.status, 0);
  const GifPlayback gif = read_gif(path);
  EXPECT_EQ(gif.width, 1440);
  EXPECT_EQ(gif.height, 1044);
  EXPECT_TRUE(gif.blocks_uniform);
  EXPECT_EQ(gif.palette, (std::array<uint32_t, 2>{0x000000, 0x33FF33}));
  EXPECT_TRUE(gif.loops);
  EXPECT_GT(gif.frames.size(), 60u);
  EXPECT_LE(gif.frames.size(), 3.5 * 50);
  for (const GifPlayback::Frame& frame : gif.frames) {
    EXPECT_GE(frame.delay_cs, 2);
    EXPECT_EQ(frame.disposal, 1);  // left in place for the next frame to lie over
  }
  // Later frames cover only what changed.
  EXPECT_LT(gif.frames[5].width * gif.frames[5].height, 1440 * 1044 / 4);
  expect_length_of_run(gif, run);
  expect_frames_match_snapshots(gif, run);
}

TEST(GifRecording, ScreenPixelsAreTheScreensOwn) {
  const std::string path = temp_path("glidevue.gif");
  const RunResult run = run_recorded([](Services& s) { glidevue::Glidevue(s).run(); }, {}, 2.0,
                                     path, every_boundary_until(2'000'000), GifPixels::Screen);
  const GifPlayback gif = read_gif(path);
  EXPECT_EQ(gif.width, 720);
  EXPECT_EQ(gif.height, 348);
  expect_length_of_run(gif, run);
  expect_frames_match_snapshots(gif, run);
}

// GLIDEVUE's blink phases pause 1.8 s with nothing changing: a run ended early in such a pause
// and one ended late in it have the same frames, only the last one lasting longer.
TEST(GifRecording, NothingChangingAddsNoFrames) {
  constexpr int64_t kPauseStartMs = 95 * 28;  // the approach's 95 steps of 28 ms
  const std::string early_path = temp_path("early.gif");
  const std::string late_path = temp_path("late.gif");
  auto glidevue = [](Services& s) { glidevue::Glidevue(s).run(); };
  run_recorded(glidevue, {}, (kPauseStartMs + 100) / 1e3, early_path, {}, GifPixels::Screen);
  run_recorded(glidevue, {}, (kPauseStartMs + 1700) / 1e3, late_path, {}, GifPixels::Screen);
  const GifPlayback early = read_gif(early_path);
  const GifPlayback late = read_gif(late_path);
  ASSERT_FALSE(early.frames.empty());
  ASSERT_EQ(early.frames.size(), late.frames.size());
  EXPECT_EQ(late.frames.back().delay_cs - early.frames.back().delay_cs, 160);
  EXPECT_EQ(early.frames.back().screen, late.frames.back().screen);
  EXPECT_EQ(early.total_cs(), (kPauseStartMs + 100) / 10);
  EXPECT_EQ(late.total_cs(), (kPauseStartMs + 1700) / 10);
}

}  // namespace
}  // namespace scr::recording_test
