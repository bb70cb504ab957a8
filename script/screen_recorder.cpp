#include "script/screen_recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "script/frame_timing.h"

namespace scr {

namespace {

constexpr int kRowBytes = Display::kBytesPerRow;

// Pixel columns of the first and last differing bit in a row of bytes known to differ.
void differing_columns(const uint8_t* a, const uint8_t* b, int& left, int& right) {
  int first = 0;
  while (a[first] == b[first]) ++first;
  int last = kRowBytes - 1;
  while (a[last] == b[last]) --last;
  // The leftmost pixel is the top bit of its byte.
  left = std::min(left, first * 8 + std::countl_zero(static_cast<uint8_t>(a[first] ^ b[first])));
  right = std::max(right, last * 8 + 7 - std::countr_zero(static_cast<uint8_t>(a[last] ^ b[last])));
}

}  // namespace

ScreenRect changed_rect(const Display::PageBits& before, const Display::PageBits& after) {
  int top = -1, bottom = -1, left = kWidth, right = -1;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* a = before.data() + y * kRowBytes;
    const uint8_t* b = after.data() + y * kRowBytes;
    if (std::memcmp(a, b, kRowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    differing_columns(a, b, left, right);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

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

void ScreenRecorder::finish(int64_t end_us) {
  if (finished_) return;
  finished_ = true;
  // A frame taken at the very end would be shown for no time at all; the frame before it already
  // lasts until then. Only a recording of nothing but that moment keeps it.
  if (waiting_ && (waiting_at_us_ < end_us || frames_ == 0)) {
    write_waiting_frame(std::max(end_us, waiting_at_us_));
  }
  writer_.finish();
}

bool ScreenRecorder::same_as_last_frame(const Display& display) {
  const int page = display.visible_page();
  if (!waiting_) return false;
  if (page != compared_page_ || display.version(page) != compared_version_) {
    compared_page_ = page;
    compared_version_ = display.version(page);
    compared_same_ = display.bits(page) == last_;
  }
  return compared_same_;
}

void ScreenRecorder::take_frame(const Display& display, int64_t at_us) {
  const int page = display.visible_page();
  const Display::PageBits& bits = display.bits(page);
  ScreenRect rect{0, 0, kWidth, kHeight};
  if (waiting_) {
    write_waiting_frame(at_us);
    rect = changed_rect(last_, bits);
  } else {
    origin_us_ = at_us;
  }
  last_ = bits;
  waiting_ = true;
  waiting_rect_ = rect;
  waiting_at_us_ = at_us;
  compared_page_ = page;
  compared_version_ = display.version(page);
  compared_same_ = true;
}

void ScreenRecorder::write_waiting_frame(int64_t until_us) {
  int64_t delay = frame_timing::delay_cs(origin_us_, waiting_at_us_, until_us);
  ScreenRect rect = waiting_rect_;
  // Longer than one GIF delay holds: the same picture again, as one unchanged pixel.
  while (delay > frame_timing::kMaxDelayCs) {
    const int64_t part = std::min(frame_timing::kMaxDelayCs, delay - frame_timing::kMinDelayCs);
    writer_.write_frame(last_, rect, static_cast<int>(part));
    ++frames_;
    delay -= part;
    rect = {0, 0, 1, 1};
  }
  writer_.write_frame(last_, rect, static_cast<int>(delay));
  ++frames_;
}

}  // namespace scr
