#include "platform/common/rewind_pictures.h"

#include <algorithm>

#include "recording/frame_timing.h"

namespace scr {

const Display::PageBits& RewindPictures::at(int64_t index, const ProgramRun& run,
                                            const Script& keys) {
  index = std::max<int64_t>(index, 0);
  const int64_t held = static_cast<int64_t>(frames_.size());
  if (held == 0 || index < first_index_ || index >= first_index_ + held) fill(index, run, keys);
  return pictures_[static_cast<std::size_t>(
      frames_[static_cast<std::size_t>(index - first_index_)])];
}

void RewindPictures::fill(int64_t last_index, const ProgramRun& run, const Script& keys) {
  const int64_t span = frame_timing::first_index_at_or_after(kStretchUs);
  first_index_ = std::max<int64_t>(0, last_index - span + 1);
  frames_.assign(static_cast<std::size_t>(last_index - first_index_ + 1), -1);
  pictures_.clear();
  const int64_t first_us = frame_timing::boundary_us(first_index_);
  const int64_t last_us = frame_timing::boundary_us(last_index);
  // Each boundary shows the picture of the wait it falls in; pictures that repeat (nothing moved)
  // are kept once.
  const auto seen = [&](const Display& display, int64_t from_us, int64_t to_us) {
    if (between_) between_(to_us);
    if (to_us < first_us) return;
    int64_t index = std::max(first_index_, frame_timing::first_index_after(from_us));
    for (; index <= last_index && frame_timing::boundary_us(index) <= to_us; ++index) {
      const Display::PageBits& bits = display.bits(display.visible_page());
      if (pictures_.empty() || pictures_.back() != bits) pictures_.push_back(bits);
      frames_[static_cast<std::size_t>(index - first_index_)] =
          static_cast<int>(pictures_.size() - 1);
    }
  };
  try {
    replay(run, keys, last_us, seen);
  } catch (...) {
    forget();
    throw;
  }
  // Boundaries the replay never reached (the program ended before them) show its last picture;
  // one before the first wait shows a dark screen.
  if (pictures_.empty()) pictures_.push_back(Display::PageBits{});
  int last = 0;
  for (int& frame : frames_) {
    if (frame < 0) frame = last;
    last = frame;
  }
}

}  // namespace scr
