#include "recording/screen_recorder.h"

#include <algorithm>

#include "recording/frame_timing.h"

namespace scr {

ScreenRecorder::ScreenRecorder(FrameWriter& writer, std::optional<int64_t> start_us)
    : writer_(writer) {
  if (start_us) next_index_ = frame_timing::first_index_at_or_after(*start_us);
}

void ScreenRecorder::time_passed(const Display& display, int64_t reached_us) {
  if (finished_) return;
  if (!next_index_) next_index_ = frame_timing::first_index_at_or_after(reached_us);
  int64_t& index = *next_index_;
  while (frame_timing::boundary_us(index) <= reached_us) {
    const int64_t at = frame_timing::boundary_us(index);
    if (!same_as_last_frame(display)) {
      // A change too soon after the last frame waits for the next boundary.
      if (waiting_ && at - waiting_at_us_ < frame_timing::kMinGapUs) {
        ++index;
        continue;
      }
      take_frame(display, at);
    }
    // The picture stays as it is up to `reached_us`: no later boundary until then differs.
    index = frame_timing::first_index_after(reached_us);
    break;
  }
}

void ScreenRecorder::time_passed(const Display::PageBits& picture, int64_t reached_us) {
  if (!scratch_) scratch_ = std::make_unique<Display>();
  scratch_->bits_for_writing(scratch_->visible_page()) = picture;
  scratch_->touch(scratch_->visible_page());
  time_passed(*scratch_, reached_us);
}

void ScreenRecorder::finish(const Display& display, int64_t end_us) {
  if (finished_) return;
  time_passed(display, end_us);
  if (waiting_ && !same_as_last_frame(display)) end_on(display, end_us);
  finished_ = true;
  // A frame taken at the very end lasts the shortest delay: the picture the run ended with is
  // never lost.
  if (waiting_) write_waiting_frame(std::max(end_us, waiting_at_us_));
  writer_.finish();
}

// The picture the run ends with is the recording's last, even when no boundary has shown it yet
// (it came after the last one, or too soon after the frame before): taken at the last boundary,
// but a gap after the frame before and a gap before the end so that it is seen; with no room for
// both, in place of the frame before, which would have lasted under two gaps.
void ScreenRecorder::end_on(const Display& display, int64_t end_us) {
  using frame_timing::kMinGapUs;
  if (end_us - waiting_at_us_ >= 2 * kMinGapUs) {
    const int64_t last_boundary =
        frame_timing::boundary_us(frame_timing::first_index_after(end_us) - 1);
    take_frame(display, std::clamp(last_boundary, waiting_at_us_ + kMinGapUs, end_us - kMinGapUs));
    return;
  }
  waiting_rect_ = bounding_rect(waiting_rect_,
                                changed_rect(shown_.shown(), display.bits(display.visible_page())));
  shown_.take(display);
}

bool ScreenRecorder::same_as_last_frame(const Display& display) {
  return shown_.shows(display);
}

void ScreenRecorder::take_frame(const Display& display, int64_t at_us) {
  PixelRect rect{0, 0, kWidth, kHeight};
  if (waiting_) {
    write_waiting_frame(at_us);
    rect = changed_rect(shown_.shown(), display.bits(display.visible_page()));
  } else {
    origin_us_ = at_us;
  }
  shown_.take(display);
  waiting_ = true;
  waiting_rect_ = rect;
  waiting_at_us_ = at_us;
}

void ScreenRecorder::write_waiting_frame(int64_t until_us) {
  int64_t delay = frame_timing::delay_cs(origin_us_, waiting_at_us_, until_us);
  PixelRect rect = waiting_rect_;
  // Longer than one GIF delay holds: the same picture again, as one unchanged pixel.
  while (delay > frame_timing::kMaxDelayCs) {
    const int64_t part = std::min(frame_timing::kMaxDelayCs, delay - frame_timing::kMinDelayCs);
    writer_.write_frame(shown_.shown(), rect, static_cast<int>(part));
    ++frames_;
    delay -= part;
    rect = {0, 0, 1, 1};
  }
  writer_.write_frame(shown_.shown(), rect, static_cast<int>(delay));
  ++frames_;
}

}  // namespace scr
