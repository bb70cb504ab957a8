/*
 * Converts packed page bits to 32-bit pixels through a byte table, either unscaled or scaled into
 * a rectangle. A ScaleMap is built once per rectangle; painting then uses it to find the output
 * rows and columns of each screen row. Comparing two pages gives the row span that a caller can
 * pass on to the painting.
 */
#include "platform/common/picture_pixels.h"

#include <algorithm>
#include <cstring>

namespace scr {

PixelLut make_pixel_lut(uint32_t lit, uint32_t dark) {
  PixelLut lut{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      // The leftmost pixel is the most significant bit.
      lut[byte][bit] = (byte & (0x80 >> bit)) != 0 ? lit : dark;
    }
  }
  return lut;
}

namespace {

void row_to_pixels(const uint8_t* source, const PixelLut& lut, unsigned char* out) {
  for (int i = 0; i < Display::kBytesPerRow; ++i) {
    // One byte becomes eight pixels, 32 bytes, in a single copy.
    std::memcpy(out, lut[source[i]].data(), sizeof(PixelLut::value_type));
    out += sizeof(PixelLut::value_type);
  }
}

// One output row of a picture `k` output pixels across a screen pixel, output columns [left,
// right) of it, straight from the page's bytes: each pixel of the table written k times.
template <int k>
void scaled_row(const uint8_t* source, const PixelLut& lut, int left, int right, uint32_t* out) {
  // `left` may fall inside a screen pixel, so each run ends at that pixel's right edge or at
  // `right`, whichever comes first.
  for (int x = left; x < right;) {
    const int column = x / k;
    const uint32_t value = lut[source[column >> 3]][column & 7];
    const int end = std::min(right, (column + 1) * k);
    for (; x < end; ++x) *out++ = value;
  }
}

}  // namespace

void page_to_pixels(const Display::PageBits& page, const PixelLut& lut, void* pixels,
                    int pitch_bytes) {
  auto* out = static_cast<unsigned char*>(pixels);
  for (int y = 0; y < kHeight; ++y) {
    row_to_pixels(page.data() + static_cast<std::size_t>(y) * Display::kBytesPerRow, lut, out);
    out += pitch_bytes;
  }
}

ScaleMap::ScaleMap(PixelRect rect) : rect_(rect) {
  rect_.width = std::max(rect_.width, 0);
  rect_.height = std::max(rect_.height, 0);
  source_x_.resize(static_cast<std::size_t>(rect_.width));
  for (int x = 0; x < rect_.width; ++x) {
    // A width of 0 never enters this loop, so it cannot divide by zero.
    source_x_[x] = static_cast<uint16_t>(int64_t{x} * kWidth / rect_.width);
  }
  // Output row y shows screen row floor(y * kHeight / height); screen row r starts at the
  // smallest such y, ceil(r * height / kHeight).
  first_row_.resize(kHeight + 1);
  for (int r = 0; r <= kHeight; ++r) {
    // The extra entry at kHeight equals the rectangle's height, so every row's end is the next
    // row's start. At height 1044 row 1 covers [3, 6); at height 174 it is [1, 1), empty.
    first_row_[r] = static_cast<int>((int64_t{r} * rect_.height + kHeight - 1) / kHeight);
  }
}

// The rectangle must lie within the surface: screen rows and columns are clamped here, but output
// positions are not checked against the surface.
void paint_scaled(const Display::PageBits& page, const PixelLut& lut, const ScaleMap& map,
                  int first_row, int end_row, void* pixels, int pitch_bytes, int first_column,
                  int end_column) {
  const PixelRect& rect = map.rect();
  const int left = map.first_output_column(std::clamp(first_column, 0, kWidth));
  const int right = map.first_output_column(std::clamp(end_column, 0, kWidth));
  if (left >= right) return;
  const auto row_bytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
  // `origin` already includes `left`, so the columns written below count from 0 at `left`.
  auto* origin = static_cast<unsigned char*>(pixels) +
                 static_cast<std::ptrdiff_t>(rect.y) * pitch_bytes +
                 static_cast<std::ptrdiff_t>(rect.x + left) * 4;
  std::array<uint32_t, kWidth> source{};
  for (int r = std::max(first_row, 0); r < std::min(end_row, kHeight); ++r) {
    const int top = map.first_output_row(r);
    const int bottom = map.first_output_row(r + 1);
    // When the picture is shorter than the screen, some rows own no output row; painting one would
    // overwrite the next row's place.
    if (top == bottom) continue;
    const uint8_t* bytes = page.data() + static_cast<std::size_t>(r) * Display::kBytesPerRow;
    unsigned char* first = origin + static_cast<std::ptrdiff_t>(top) * pitch_bytes;
    auto* out = reinterpret_cast<uint32_t*>(first);
    // Whole multiples of the screen's width (the window's integer scaling) need no column map.
    if (rect.width == 2 * kWidth) {
      // At twice the width, x / 2 equals the map's x * kWidth / width, so both paths choose the
      // same source pixels.
      scaled_row<2>(bytes, lut, left, right, out);
    } else if (rect.width == 4 * kWidth) {
      scaled_row<4>(bytes, lut, left, right, out);
    } else {
      // The whole row is converted even for a narrow column span, because the map may name any
      // column.
      row_to_pixels(bytes, lut, reinterpret_cast<unsigned char*>(source.data()));
      for (int x = left; x < right; ++x) {
        std::memcpy(first + static_cast<std::ptrdiff_t>(x - left) * 4,
                    &source[map.source_column(x)], 4);
      }
    }
    // Only the first output row is scaled; the others it covers are copies limited to the painted
    // columns.
    for (int y = top + 1; y < bottom; ++y) {
      std::memcpy(origin + static_cast<std::ptrdiff_t>(y) * pitch_bytes, first, row_bytes);
    }
  }
}

RowSpan changed_rows(const Display::PageBits& shown, const Display::PageBits& page) {
  auto row_differs = [&](int r) {
    const std::size_t at = static_cast<std::size_t>(r) * Display::kBytesPerRow;
    return std::memcmp(shown.data() + at, page.data() + at, Display::kBytesPerRow) != 0;
  };
  int first = 0;
  while (first < kHeight && !row_differs(first)) ++first;
  if (first == kHeight) return {};
  // This search needs no lower bound, since row `first` is known to differ and stops it.
  int end = kHeight;
  while (!row_differs(end - 1)) --end;
  return {first, end};
}

}  // namespace scr
