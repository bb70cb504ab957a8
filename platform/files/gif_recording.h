// A recording of the screen into a GIF file, watching a run through ObservedPlatform: the frames
// the screen recorder picks, written as they come, so memory stays flat however long the run.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/files/gif_writer.h"
#include "recording/observed_platform.h"
#include "recording/screen_recorder.h"

namespace scr {

struct GifLook {
  GifPixels pixels = GifPixels::Window;
  uint32_t lit_rgb = 0xFFFFFFFFu;  // ARGB
};

class GifRecording final : public RunObserver {
 public:
  enum class OnFailure { EndRun, StopRecording };

  // Empties the file and starts it (throws std::runtime_error when it cannot). Frames start at
  // `start_us`, or without one where the program's current wait ends. `command` names the
  // program in messages.
  GifRecording(OutputFile file, const GifLook& look, std::optional<int64_t> start_us,
               std::string command, OnFailure on_failure);

  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;
  bool watches_the_view() const override { return true; }
  void picture_shown(const Display::PageBits& picture, int64_t until_us) override;

  // Ends the recording at `end_us` with the screen as `services` shows it. Returns false, having
  // said why on standard error, when the file could not be completed.
  bool stop(const Services& services, int64_t end_us);
  // Where failures are said (standard error unless changed).
  void say_to(std::ostream& messages) { messages_ = &messages; }

  bool failed() const { return failed_; }
  bool stopped() const { return recorder_.finished() || failed_; }
  const std::string& path() const { return path_; }
  int64_t frames() const { return recorder_.frames(); }

 private:
  void report(const std::string& reason);

  std::string path_;
  std::string command_;
  std::ostream* messages_;
  OnFailure on_failure_;
  GifFileWriter writer_;  // before the recorder, which keeps a reference to it
  ScreenRecorder recorder_;
  bool failed_ = false;
};

}  // namespace scr
