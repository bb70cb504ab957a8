// What a sixel terminal would show for the bytes the terminal platform writes: cursor moves and
// sixel images (decoded with libsixel) put onto a picture of palette indices, one per device
// pixel. Other sequences are skipped.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "services/display.h"
#include "tests/support/png_image.h"

namespace scr {
inline void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
}  // namespace scr

namespace scr::testing_support {

struct IndexImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row
  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes one sixel image (DCS ... ST) with libsixel.
IndexImage decode_sixel(std::string_view image);

// The page scaled into `map`'s rectangle as libsixel should give it back: 1 lit, 0 dark.
IndexImage expected_picture(const Display::PageBits& page, const ScaleMap& map);

class TerminalPicture {
 public:
  TerminalPicture(PixelSize text_area, PixelSize cell);
  // Applies the bytes; returns how many sixel images they held.
  int apply(std::string_view bytes);
  const IndexImage& image() const { return image_; }
  // The part of the picture in `rect`.
  IndexImage crop(PixelRect rect) const;

 private:
  IndexImage image_;
  PixelSize cell_;
  int row_ = 0, column_ = 0;
};

// At bytes[i], "ESC [": skips the control sequence, taking a cursor move ("CSI row ; column H")
// into `row` and `column` (from 0); false, with nothing taken, where it has not fully come.
bool skip_control_sequence(std::string_view bytes, std::size_t& i, int& row, int& column);

// The page a PNG snapshot shows (lit where the snapshot is).
Display::PageBits page_of(const GrayImage& image);

bool ends_with(const std::string& text, std::string_view end);

// Every sixel image in `bytes`, in order.
std::vector<std::string> sixel_images(std::string_view bytes);

}  // namespace scr::testing_support
