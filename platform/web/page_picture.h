// The visible page as the canvas shows it: turned into RGBA in the phosphor's colour, and only
// the box that changed since the last time is handed to the page. Save picture takes what it
// shows, as F12 takes the window's picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/picture_pixels.h"
#include "platform/common/platform_settings.h"
#include "recording/picture_tracker.h"
#include "services/display.h"

namespace scr {

class PagePicture {
 public:
  // `command` names the saved pictures; with `screen_pixels` they keep the screen's own pixels.
  PagePicture(const PlatformSettings& settings, std::string_view command);
  PagePicture(const PagePicture&) = delete;
  PagePicture& operator=(const PagePicture&) = delete;
  ~PagePicture();

  // The picture the canvas shows now, of the run going on; null when none is.
  static PagePicture* showing() { return showing_; }
  // What the canvas shows, as F12 saves the window's picture: each screen pixel 2 x 3 (1440 x
  // 1044), or the screen's own, handed to the page with a dated name for it to download.
  // Returns the name it is downloaded as.
  std::string save() const;

  // Takes a phosphor chosen on the page; true when the picture has to be shown again whole.
  bool follow_page_phosphor();
  // Hands what changed of the visible page since `shown` (all of it when `shown` is whole) to
  // the canvas, and takes it as shown.
  void show(const Display& display, PictureTracker& shown);

 private:
  // Changes go to the canvas as one box per band of this many rows.
  static constexpr int kBandRows = 24;
  void use_phosphor(Phosphor phosphor);
  void paint_box(const Display::PageBits& bits, int first_row, int end_row, int first_byte,
                 int end_byte, bool first);

  static inline PagePicture* showing_ = nullptr;
  PixelLut lut_{};
  std::vector<uint32_t> pixels_;
  std::string command_;
  bool screen_pixels_;
};

}  // namespace scr
