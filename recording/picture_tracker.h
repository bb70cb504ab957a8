// What a viewer last saw of the visible page, and what changed since. The window, the terminal,
// the page and a screen recording each keep one: each takes the picture at moments of its own.
#pragma once

#include <vector>

#include "recording/pixel_rect.h"
#include "services/display.h"

namespace scr {

// The smallest boxes holding every pixel in which the pages differ, in bands of `band_rows` rows
// top to bottom: within a band, changes less than `gap_columns` pixels apart share a box, and
// farther ones get boxes of their own (none when the pages are the same).
std::vector<PixelRect> changed_boxes(const Display::PageBits& before,
                                     const Display::PageBits& after, int band_rows,
                                     int gap_columns = kWidth);
// The smallest box holding every pixel in which the pages differ (empty when none does).
PixelRect changed_rect(const Display::PageBits& before, const Display::PageBits& after);

class PictureTracker {
 public:
  // Nothing seen yet, or what was seen is gone: the next picture is shown whole.
  bool whole() const { return whole_; }
  // The picture last taken.
  const Display::PageBits& shown() const { return shown_; }

  // Whether the visible page may differ from what was taken: after forget(), or when another
  // page is visible or the visible one was drawn on. Cheap: no pixel is compared.
  bool may_have_changed(const Display& display) const;
  // Whether the visible page is pixel for pixel what was taken (drawing may change nothing);
  // compares pixels only when the page was drawn on since the last time it was asked.
  bool shows(const Display& display);
  // The boxes of the visible page that differ from what was taken (see changed_boxes).
  std::vector<PixelRect> changes(const Display& display, int band_rows,
                                 int gap_columns = kWidth) const;

  // The viewer now sees the visible page.
  void take(const Display& display);
  // What was shown is gone (a window exposed or resized, a terminal resized, another colour).
  void forget() { whole_ = true; }

 private:
  Display::PageBits shown_{};
  bool whole_ = true;
  int page_ = -1;  // the visible page and its version when last taken or compared
  uint64_t version_ = 0;
  bool same_ = false;  // whether that version was the picture taken
};

}  // namespace scr
