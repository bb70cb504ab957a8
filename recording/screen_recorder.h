// A recording of what a viewer sees: the visible page at the 60 Hz frame boundaries of program
// time, a frame only where the picture changed, each frame only the rectangle that changed. Where
// the frames go (a GIF file natively) is the writer's business.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "recording/picture_tracker.h"
#include "recording/pixel_rect.h"
#include "services/display.h"

namespace scr {

class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  // A frame: the `rect` part of `page` laid over the frames before it, shown for `delay_cs`
  // hundredths of a second. The first frame covers the whole screen. Throws std::runtime_error
  // when the frame cannot be kept.
  virtual void write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) = 0;
  // No frame follows; throws std::runtime_error when the recording cannot be completed.
  virtual void finish() = 0;
};

class ScreenRecorder {
 public:
  // Frames from the first boundary at or after `start_us` on; without a start, from the first
  // boundary at or after the first time reached. The writer must outlive the recorder.
  explicit ScreenRecorder(FrameWriter& writer, std::optional<int64_t> start_us = 0);

  // Program time has passed up to `reached_us` with the screen as `display` shows it now: every
  // boundary not yet seen, up to and including `reached_us`, shows this picture.
  void time_passed(const Display& display, int64_t reached_us);
  // The same for a picture that is no page of a display (one shown while the run went back).
  void time_passed(const Display::PageBits& picture, int64_t reached_us);
  // The recording ends at `end_us` with the screen as `display` shows it then, which is always
  // its last frame: the last frame lasts until then. Nothing is written after.
  void finish(const Display& display, int64_t end_us);

  int64_t frames() const { return frames_; }
  bool finished() const { return finished_; }

 private:
  bool same_as_last_frame(const Display& display);
  void take_frame(const Display& display, int64_t at_us);
  void end_on(const Display& display, int64_t end_us);
  // Writes the frame waiting for its length, shown from its time to `until_us`.
  void write_waiting_frame(int64_t until_us);

  FrameWriter& writer_;
  std::optional<int64_t> next_index_;  // the next boundary to look at
  bool finished_ = false;
  int64_t frames_ = 0;
  // The last frame taken waits here until the next one (or the end) gives its length.
  bool waiting_ = false;
  PictureTracker shown_;  // the picture of that frame
  PixelRect waiting_rect_;
  int64_t waiting_at_us_ = 0;
  int64_t origin_us_ = 0;             // the first frame's time
  std::unique_ptr<Display> scratch_;  // for pictures that are no page of a display
};

}  // namespace scr
