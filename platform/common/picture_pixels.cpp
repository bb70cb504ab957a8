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
    std::memcpy(out, lut[source[i]].data(), sizeof(PixelLut::value_type));
    out += sizeof(PixelLut::value_type);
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
    source_x_[x] = static_cast<uint16_t>(int64_t{x} * kWidth / rect_.width);
  }
  // Output row y shows screen row floor(y * kHeight / height); screen row r starts at the
  // smallest such y, ceil(r * height / kHeight).
  first_row_.resize(kHeight + 1);
  for (int r = 0; r <= kHeight; ++r) {
    first_row_[r] = static_cast<int>((int64_t{r} * rect_.height + kHeight - 1) / kHeight);
  }
}

void paint_scaled(const Display::PageBits& page, const PixelLut& lut, const ScaleMap& map,
                  int first_row, int end_row, void* pixels, int pitch_bytes) {
  const PixelRect& rect = map.rect();
  const auto row_bytes = static_cast<std::size_t>(rect.width) * sizeof(uint32_t);
  auto* origin = static_cast<unsigned char*>(pixels) +
                 static_cast<std::ptrdiff_t>(rect.y) * pitch_bytes +
                 static_cast<std::ptrdiff_t>(rect.x) * 4;
  std::array<uint32_t, kWidth> source{};
  for (int r = std::max(first_row, 0); r < std::min(end_row, kHeight); ++r) {
    const int top = map.first_output_row(r);
    const int bottom = map.first_output_row(r + 1);
    if (top == bottom) continue;
    row_to_pixels(page.data() + static_cast<std::size_t>(r) * Display::kBytesPerRow, lut,
                  reinterpret_cast<unsigned char*>(source.data()));
    unsigned char* first = origin + static_cast<std::ptrdiff_t>(top) * pitch_bytes;
    for (int x = 0; x < rect.width; ++x) {
      std::memcpy(first + static_cast<std::ptrdiff_t>(x) * 4, &source[map.source_column(x)], 4);
    }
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
  int end = kHeight;
  while (!row_differs(end - 1)) --end;
  return {first, end};
}

}  // namespace scr
