#include "platform/common/picture_painter.h"

#include <algorithm>
#include <cstring>

namespace scr {
namespace {

constexpr int kFull = kPaintLevels - 1;  // the weight of a tap that covers its pixel wholly

// Output pixel o of `outputs` across `sources` screen pixels spans [o * sources, (o + 1) *
// sources) in units of 1 / outputs of a screen pixel; screen pixel s spans [s * outputs,
// (s + 1) * outputs). Weights are the overlaps, rounded so that they add up to kFull.
std::vector<AxisTaps> axis_taps(int sources, int outputs) {
  std::vector<AxisTaps> taps(static_cast<std::size_t>(std::max(outputs, 0)));
  const int64_t n = sources;
  const int64_t m = std::max(outputs, 1);
  for (int64_t o = 0; o < outputs; ++o) {
    const int64_t begin = o * n;
    const int64_t end = begin + n;
    AxisTaps& tap = taps[static_cast<std::size_t>(o)];
    const int64_t first = begin / m;
    tap.first = static_cast<uint16_t>(first);
    int64_t covered = 0;
    int given = 0;
    for (int i = 0; i < 3; ++i) {
      const int64_t s = first + i;
      if (s >= n) break;
      const int64_t overlap =
          std::max<int64_t>(0, std::min(end, (s + 1) * m) - std::max(begin, s * m));
      covered += overlap;
      // The last tap takes whatever is left, should the span reach further (a picture below half
      // the screen's size).
      const int upto =
          i == 2 || s + 1 >= n ? kFull : static_cast<int>((covered * kFull + n / 2) / n);
      tap.weight[static_cast<std::size_t>(i)] = static_cast<uint8_t>(upto - given);
      given = upto;
    }
  }
  return taps;
}

int64_t exact_multiple(int output, int screen) {
  return output > 0 && output % screen == 0 ? output / screen : 0;
}

bool lit(const Display::PageBits& page, int row, int column) {
  const uint8_t byte = page[static_cast<std::size_t>(row) * Display::kBytesPerRow +
                            static_cast<std::size_t>(column >> 3)];
  return (byte & (0x80 >> (column & 7))) != 0;
}

}  // namespace

PixelRamp make_pixel_ramp(uint32_t lit_value, uint32_t dark_value) {
  PixelRamp ramp{};
  for (int level = 0; level < kPaintLevels; ++level) {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t l = (lit_value >> shift) & 0xFF;
      const uint32_t d = (dark_value >> shift) & 0xFF;
      const uint32_t mixed = (d * (kFull - level) + l * level + kFull / 2) / kFull;
      value |= mixed << shift;
    }
    ramp[static_cast<std::size_t>(level)] = value;
  }
  return ramp;
}

PicturePainter::PicturePainter(PixelRect rect, uint32_t lit_value, uint32_t dark_value)
    : rect_(rect) {
  rect_.width = std::max(rect_.width, 0);
  rect_.height = std::max(rect_.height, 0);
  if (exact_multiple(rect_.width, kWidth) != 0 && exact_multiple(rect_.height, kHeight) != 0) {
    nearest_.emplace(rect_);
    lut_ = make_pixel_lut(lit_value, dark_value);
  }
  ramp_ = make_pixel_ramp(lit_value, dark_value);
  columns_ = axis_taps(kWidth, rect_.width);
  rows_ = axis_taps(kHeight, rect_.height);
}

namespace {

// The output pixels [first, end) whose taps reach any of screen pixels [first_screen,
// end_screen): from the first whose span ends past first_screen to the last whose span begins
// before end_screen.
OutputSpan showing(int screen, int outputs, int first_screen, int end_screen) {
  const int64_t n = screen;
  const int64_t m = outputs;
  const int64_t a = std::clamp(first_screen, 0, screen);
  const int64_t b = std::clamp(end_screen, 0, screen);
  if (a >= b || m <= 0) return {};
  // Output o spans [o n, o n + n) (units of 1/m screen pixels): it reaches past a m once
  // (o + 1) n > a m, and begins before b m while o n < b m.
  const int64_t first = a * m / n;
  const int64_t end = std::min<int64_t>(m, (b * m + n - 1) / n);
  return {static_cast<int>(std::min(first, end)), static_cast<int>(end)};
}

using LitShares = std::array<uint16_t, kWidth>;

// Each screen column's share of lit (0 to kFull) in screen columns [from, to) for the output row
// whose taps down are `taps`.
void share_lit(const Display::PageBits& page, const AxisTaps& taps, int from, int to,
               LitShares& lit_share) {
  for (int c = from; c < to; ++c) {
    int share = 0;
    for (int i = 0; i < 3; ++i) {
      const int r = taps.first + i;
      if (taps.weight[static_cast<std::size_t>(i)] != 0 && r < kHeight && lit(page, r, c)) {
        share += taps.weight[static_cast<std::size_t>(i)];
      }
    }
    lit_share[static_cast<std::size_t>(c)] = static_cast<uint16_t>(share);
  }
}

// The level of an output column whose taps across are `across`, from the screen columns' shares.
int level_across(const AxisTaps& across, const LitShares& lit_share) {
  if (across.weight[0] == kFull) return lit_share[across.first];
  int sum = 0;
  for (int i = 0; i < 3; ++i) {
    const int c = across.first + i;
    if (c < kWidth)
      sum += across.weight[static_cast<std::size_t>(i)] * lit_share[static_cast<std::size_t>(c)];
  }
  return (sum + kFull / 2) / kFull;
}

}  // namespace

OutputSpan PicturePainter::rows_showing(int first_row, int end_row) const {
  if (nearest_) {
    const int a = std::clamp(first_row, 0, kHeight);
    const int b = std::clamp(end_row, a, kHeight);
    return {nearest_->first_output_row(a), nearest_->first_output_row(b)};
  }
  return showing(kHeight, rect_.height, first_row, end_row);
}

OutputSpan PicturePainter::columns_showing(int first_column, int end_column) const {
  if (nearest_) {
    const int a = std::clamp(first_column, 0, kWidth);
    const int b = std::clamp(end_column, a, kWidth);
    return {nearest_->first_output_column(a), nearest_->first_output_column(b)};
  }
  return showing(kWidth, rect_.width, first_column, end_column);
}

void PicturePainter::paint(const Display::PageBits& page, int first_row, int end_row,
                           int first_column, int end_column, void* pixels, int pitch_bytes) const {
  if (nearest_) {
    paint_scaled(page, lut_, *nearest_, first_row, end_row, pixels, pitch_bytes, first_column,
                 end_column);
    return;
  }
  const OutputSpan rows = rows_showing(first_row, end_row);
  const OutputSpan columns = columns_showing(first_column, end_column);
  if (rows.first >= rows.end || columns.first >= columns.end) return;
  // The screen columns the output columns read: their taps reach at most two past the last's
  // first.
  const int from = columns_[static_cast<std::size_t>(columns.first)].first;
  const int to = std::min(kWidth, columns_[static_cast<std::size_t>(columns.end - 1)].first + 3);
  // Each screen column's share of lit for the output row being painted (0 to kFull).
  LitShares lit_share{};
  auto* origin = static_cast<unsigned char*>(pixels) +
                 static_cast<std::ptrdiff_t>(rect_.y) * pitch_bytes +
                 static_cast<std::ptrdiff_t>(rect_.x + columns.first) * 4;
  const auto row_bytes = static_cast<std::size_t>(columns.end - columns.first) * 4;
  const AxisTaps* previous = nullptr;
  unsigned char* previous_row = nullptr;
  for (int y = rows.first; y < rows.end; ++y) {
    const AxisTaps& taps = rows_[static_cast<std::size_t>(y)];
    unsigned char* out_row = origin + static_cast<std::ptrdiff_t>(y) * pitch_bytes;
    // Rows within one screen row are alike: painted once and copied.
    if (previous != nullptr && previous->first == taps.first && previous->weight == taps.weight) {
      std::memcpy(out_row, previous_row, row_bytes);
      continue;
    }
    previous = &taps;
    previous_row = out_row;
    share_lit(page, taps, from, to, lit_share);
    auto* out = reinterpret_cast<uint32_t*>(out_row);
    for (int x = columns.first; x < columns.end; ++x) {
      const AxisTaps& across = columns_[static_cast<std::size_t>(x)];
      *out++ = ramp_[static_cast<std::size_t>(level_across(across, lit_share))];
    }
  }
}

}  // namespace scr
