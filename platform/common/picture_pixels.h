// Turning a packed 1-bit page into the 32-bit pixels of the window. A table gives the eight
// pixels of every possible byte; scaling to the window is nearest-neighbour through a column map,
// each source row converted once and copied to the window rows it covers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/common/picture_layout.h"
#include "services/display.h"

namespace scr {

using PixelLut = std::array<std::array<uint32_t, 8>, 256>;

// `lit` and `dark` are pixel values of the target's format.
PixelLut make_pixel_lut(uint32_t lit, uint32_t dark);

// Writes kWidth x kHeight pixels unscaled; `pitch_bytes` is the distance between rows.
void page_to_pixels(const Display::PageBits& page, const PixelLut& lut, void* pixels,
                    int pitch_bytes);

// Where each screen row and column lands in a picture rectangle of the window.
class ScaleMap {
 public:
  explicit ScaleMap(PixelRect rect);
  const PixelRect& rect() const { return rect_; }
  // Window rows [first, end) relative to the rectangle's top show screen row `row`; empty when
  // the picture has fewer rows than the screen and this one falls between.
  int first_output_row(int row) const { return first_row_[row]; }
  int source_column(int output_column) const { return source_x_[output_column]; }
  // The first output column (relative to the rectangle's left) showing screen column `column`;
  // kWidth gives the rectangle's width.
  int first_output_column(int column) const {
    return static_cast<int>((int64_t{column} * rect_.width + kWidth - 1) / kWidth);
  }

 private:
  PixelRect rect_;
  std::vector<uint16_t> source_x_;
  std::vector<int> first_row_;  // kHeight + 1 entries
};

// Paints screen rows [first_row, end_row), of them the screen columns [first_column,
// end_column), into the rectangle of `map` on a 32-bit surface whose rows are `pitch_bytes` apart
// and whose top-left pixel is at `pixels`.
void paint_scaled(const Display::PageBits& page, const PixelLut& lut, const ScaleMap& map,
                  int first_row, int end_row, void* pixels, int pitch_bytes, int first_column = 0,
                  int end_column = kWidth);

// The rows of `shown` that differ from `page`, as [first, end); first == end when none does.
struct RowSpan {
  int first = 0, end = 0;
  friend bool operator==(RowSpan, RowSpan) = default;
};
RowSpan changed_rows(const Display::PageBits& shown, const Display::PageBits& page);

}  // namespace scr
