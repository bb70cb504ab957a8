// The visible page as the canvas shows it: turned into RGBA in the phosphor's colour, and only
// the box that changed since the last time is handed to the page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/picture_pixels.h"
#include "platform/common/platform_settings.h"
#include "services/display.h"

namespace scr {

class PagePicture {
 public:
  explicit PagePicture(Phosphor phosphor);

  // Takes a phosphor chosen on the page; true when the picture has to be shown again.
  bool follow_page_phosphor();
  bool changed(const Display& display) const;
  // Hands the visible page's changed rows (all after a phosphor change) to the canvas.
  void show(const Display& display);

 private:
  // Rows are compared and painted in bands of this many.
  static constexpr int kBandRows = 24;
  void use_phosphor(Phosphor phosphor);
  void paint_box(const Display::PageBits& bits, int first_row, int end_row, int first_byte,
                 int end_byte);

  PixelLut lut_{};
  std::vector<uint32_t> pixels_;
  Display::PageBits shown_bits_{};
  bool whole_ = true;
  int shown_page_ = -1;
  uint64_t shown_version_ = 0;
};

}  // namespace scr
