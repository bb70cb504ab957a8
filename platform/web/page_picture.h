// The visible page as the canvas shows it: turned into RGBA in the phosphor's colour, and only
// the box that changed since the last time is handed to the page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/picture_pixels.h"
#include "platform/common/platform_settings.h"
#include "script/picture_tracker.h"
#include "services/display.h"

namespace scr {

class PagePicture {
 public:
  explicit PagePicture(Phosphor phosphor);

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

  PixelLut lut_{};
  std::vector<uint32_t> pixels_;
};

}  // namespace scr
