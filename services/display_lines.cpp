// Lines, box outlines and filled boxes, clipped to the screen in integer arithmetic.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "services/display.h"
#include "services/display_internals.h"

namespace scr {
namespace {

void apply_mask(uint8_t& byte, uint8_t mask, bool on) {
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

}  // namespace

void Display::fill_span(int64_t y, int64_t x0, int64_t x1, bool on) {
  if (y < 0 || y >= kHeight) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, kWidth - 1);
  if (x0 > x1) return;
  uint8_t* row = active().data() + y * kBytesPerRow;
  // Most spans are short: one 64-bit window of the row, read, changed and written back.
  const int window_at = std::min(static_cast<int>(x0 >> 3), kBytesPerRow - 8);
  const auto first_bit = static_cast<int>(x0 - 8 * window_at);
  const auto last_bit = static_cast<int>(x1 - 8 * window_at);
  if (last_bit < 64) {
    const uint64_t mask = (~uint64_t{0} >> first_bit) & (~uint64_t{0} << (63 - last_bit));
    uint64_t w;
    std::memcpy(&w, row + window_at, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    w = on ? (w | mask) : (w & ~mask);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    std::memcpy(row + window_at, &w, 8);
    return;
  }
  const auto b0 = static_cast<int>(x0 >> 3), b1 = static_cast<int>(x1 >> 3);
  const auto first = static_cast<uint8_t>(0xFF >> (x0 & 7));
  const auto last = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
  if (b0 == b1) {
    apply_mask(row[b0], first & last, on);
    return;
  }
  apply_mask(row[b0], first, on);
  if (b1 - b0 > 1)
    std::memset(row + b0 + 1, on ? 0xFF : 0x00, static_cast<std::size_t>(b1 - b0 - 1));
  apply_mask(row[b1], last, on);
}

void Display::fill_rect(Wide a, Wide b, bool on) {
  const int64_t top = std::max<int64_t>(std::min(a.y, b.y), 0);
  const int64_t bottom = std::min<int64_t>(std::max(a.y, b.y), kHeight - 1);
  const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  for (int64_t y = top; y <= bottom; ++y) fill_span(y, left, right, on);
}

// Steps along the longer axis from the endpoint with the smaller coordinate there, so a line and
// its reverse light the same pixels; the minor coordinate is the exact rounded value, ties away
// from that endpoint. Only the part of the major axis on the screen is walked.
void Display::line(Wide a, Wide b, bool on, uint16_t style) {
  const bool solid = style == 0xFFFF;
  if (solid && a.y == b.y) {
    fill_span(a.y, std::min(a.x, b.x), std::max(a.x, b.x), on);
    return;
  }
  const int64_t adx = std::abs(int64_t{b.x} - a.x), ady = std::abs(int64_t{b.y} - a.y);
  const bool x_major = adx >= ady;
  // Work in (major, minor) coordinates.
  int64_t m0 = x_major ? a.x : a.y, n0 = x_major ? a.y : a.x;
  int64_t m1 = x_major ? b.x : b.y, n1 = x_major ? b.y : b.x;
  const bool reversed = m0 > m1;
  if (reversed) {
    std::swap(m0, m1);
    std::swap(n0, n1);
  }
  const int64_t major_len = m1 - m0, minor_len = x_major ? ady : adx;
  const int64_t step = n1 >= n0 ? 1 : -1;
  const int64_t major_limit = (x_major ? kWidth : kHeight) - 1;
  const int64_t minor_limit = (x_major ? kHeight : kWidth) - 1;
  const int64_t from = std::max<int64_t>(m0, 0), to = std::min(m1, major_limit);
  if (from > to) return;

  const int64_t denominator = 2 * std::max<int64_t>(major_len, 1);
  int64_t minor = n0, remainder = major_len;  // the state at m0
  if (from != m0) {
    const int64_t numerator = 2 * (from - m0) * minor_len + major_len;
    minor += step * (numerator / denominator);
    remainder = numerator % denominator;
  }
  const bool whole_on_screen = solid && to == m1 && from == m0 && n0 >= 0 && n0 <= minor_limit &&
                               n1 >= 0 && n1 <= minor_limit;
  if (whole_on_screen) {  // the common short turtle move: no clipping per pixel
    uint8_t* page = active().data();
    for (int64_t m = from; m <= to; ++m) {
      const int64_t x = x_major ? m : minor, y = x_major ? minor : m;
      apply_mask(page[y * kBytesPerRow + (x >> 3)], static_cast<uint8_t>(0x80 >> (x & 7)), on);
      remainder += 2 * minor_len;
      if (remainder >= denominator) {
        remainder -= denominator;
        minor += step;
      }
    }
    return;
  }
  for (int64_t m = from; m <= to; ++m) {
    const bool minor_on_screen = minor >= 0 && minor <= minor_limit;
    if (!minor_on_screen && (step > 0 ? minor > minor_limit : minor < 0)) break;  // gone for good
    const int64_t index = reversed ? m1 - m : m - m0;  // counted from the first point given
    if (minor_on_screen && (solid || ((style >> (15 - (index & 15))) & 1))) {
      if (x_major)
        plot(m, minor, on);
      else
        plot(minor, m, on);
    }
    remainder += 2 * minor_len;
    if (remainder >= denominator) {
      remainder -= denominator;
      minor += step;
    }
  }
}

namespace {

template <bool kOn>
void put(uint8_t* row, int x) {
  uint8_t& byte = row[x >> 3];
  const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
  byte = kOn ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

// The same walk as Display::line, for a line whose ends are both on the screen: from the end
// with the smaller major coordinate, the minor one moved when the remainder reaches 2 * major.
// The minor steps are data, not branches: turtle lines go every way, no branch predicts them.
template <bool kOn>
void walk_on_screen(uint8_t* page, int stride, int x0, int y0, int x1, int y1) {
  const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
  const bool x_major = adx >= ady;
  if (x_major ? x0 > x1 : y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  uint8_t* row = page + y0 * stride;
  int x = x0;
  if (x_major) {
    const int row_step = y1 >= y0 ? stride : -stride;
    const int denominator = 2 * adx;
    int remainder = adx;
    for (; x < x1; ++x) {
      put<kOn>(row, x);
      remainder += 2 * ady;
      const int carry = remainder >= denominator;
      remainder -= carry * denominator;
      row += carry * row_step;
    }
    put<kOn>(row, x);
    return;
  }
  const int step = x1 >= x0 ? 1 : -1;
  const int denominator = 2 * ady;
  int remainder = ady;
  for (int i = 0; i < ady; ++i) {
    put<kOn>(row, x);
    row += stride;
    remainder += 2 * adx;
    const int carry = remainder >= denominator;
    remainder -= carry * denominator;
    x += carry * step;
  }
  put<kOn>(row, x);
}

}  // namespace

void Display::line_on_screen(Wide a, Wide b, bool on) {
  if (a.y == b.y) {
    fill_span(a.y, std::min(a.x, b.x), std::max(a.x, b.x), on);
    return;
  }
  if (on)
    walk_on_screen<true>(active().data(), kBytesPerRow, a.x, a.y, b.x, b.y);
  else
    walk_on_screen<false>(active().data(), kBytesPerRow, a.x, a.y, b.x, b.y);
}

void Display::line_into(uint8_t* bits, int bytes_per_row, Wide a, Wide b) {
  walk_on_screen<true>(bits, bytes_per_row, a.x, a.y, b.x, b.y);
}

void Display::draw_line(Point a, Point b, int16_t colour, int shape, int16_t style) {
  if (shape != kLine && shape != kBox && shape != kFilledBox)
    throw IllegalFunctionCall("draw_line");
  const Wide first = resolve(a);
  const Wide second = resolve_from(b, first);
  set_last(second);
  drawing_lit_ = lit(colour);
  touch(active_);
  const auto pattern = static_cast<uint16_t>(style);
  switch (shape) {
    case kLine:
      line(first, second, drawing_lit_, pattern);
      break;
    case kBox:
      line({first.x, first.y}, {second.x, first.y}, drawing_lit_, pattern);
      line({second.x, first.y}, {second.x, second.y}, drawing_lit_, pattern);
      line({second.x, second.y}, {first.x, second.y}, drawing_lit_, pattern);
      line({first.x, second.y}, {first.x, first.y}, drawing_lit_, pattern);
      break;
    default:
      fill_rect(first, second, drawing_lit_);
      break;
  }
}

}  // namespace scr
