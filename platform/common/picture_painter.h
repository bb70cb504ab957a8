// The picture on a 32-bit surface at any size, with no screen row or column thicker than
// another. Where the rectangle is a whole multiple of the screen each way, every screen pixel is
// a block of equal device pixels (the nearest-neighbour map of picture_pixels.h). Elsewhere it is
// sharp-bilinear: each screen pixel covers the device pixels wholly inside it, and a device pixel
// across an edge between two screen pixels takes a mix of both in proportion to how much of it
// each covers, so that an edge is a step of at most one device pixel of an in-between colour
// instead of a row or column one pixel thicker than its neighbours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/common/picture_pixels.h"

namespace scr {

// Pixel values from dark (0) to lit (kPaintLevels - 1), mixed channel by channel; for a format
// of 8-bit channels in whichever order (ARGB8888, XRGB8888, ABGR8888, ...).
inline constexpr int kPaintLevels = 65;
using PixelRamp = std::array<uint32_t, kPaintLevels>;
PixelRamp make_pixel_ramp(uint32_t lit, uint32_t dark);

// Output rows or columns [first, end), relative to the picture rectangle's top or left.
struct OutputSpan {
  int first = 0, end = 0;
  friend bool operator==(OutputSpan, OutputSpan) = default;
};

// The screen pixels one output row or column shows, and how much of it each covers (of
// kPaintLevels - 1 in all).
struct AxisTaps {
  uint16_t first = 0;
  std::array<uint8_t, 3> weight{};
};

class PicturePainter {
 public:
  // `lit` and `dark` are pixel values of the target's format.
  PicturePainter(PixelRect rect, uint32_t lit, uint32_t dark);

  const PixelRect& rect() const { return rect_; }
  // Whether every screen pixel is a block of whole device pixels.
  bool whole() const { return nearest_.has_value(); }
  // The output rows that show any of screen rows [first_row, end_row); columns likewise.
  OutputSpan rows_showing(int first_row, int end_row) const;
  OutputSpan columns_showing(int first_column, int end_column) const;

  // Paints every output pixel that shows any of screen rows [first_row, end_row) and columns
  // [first_column, end_column) into the rectangle on a surface whose rows are `pitch_bytes` apart
  // and whose top-left pixel is at `pixels`.
  void paint(const Display::PageBits& page, int first_row, int end_row, int first_column,
             int end_column, void* pixels, int pitch_bytes) const;

  // For tests: the taps of one output column or row.
  const AxisTaps& column_taps(int x) const { return columns_[static_cast<std::size_t>(x)]; }
  const AxisTaps& row_taps(int y) const { return rows_[static_cast<std::size_t>(y)]; }

 private:
  PixelRect rect_;
  std::optional<ScaleMap> nearest_;
  PixelLut lut_{};
  PixelRamp ramp_{};
  std::vector<AxisTaps> columns_;
  std::vector<AxisTaps> rows_;
};

}  // namespace scr
