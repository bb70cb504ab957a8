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

namespace {

using display_internals::Wide;

void set_pixel(uint8_t* page, int64_t x, int64_t y, bool on) {
  apply_mask(page[y * Display::kBytesPerRow + (x >> 3)], static_cast<uint8_t>(0x80 >> (x & 7)), on);
}

// A line in (major, minor) coordinates from the end with the smaller major coordinate, with the
// part of the major axis on the screen and the walk's state there.
struct LineWalk {
  bool x_major = true;
  bool reversed = false;  // the first point given is the far end
  int64_t m0 = 0, n0 = 0, m1 = 0, n1 = 0;
  int64_t major_len = 0, minor_len = 0;
  int64_t step = 1;  // of the minor coordinate
  int64_t minor_limit = 0;
  int64_t from = 0, to = -1;  // on the screen; none when from > to
  int64_t denominator = 2;
  int64_t minor = 0, remainder = 0;

  bool on_screen_at_all() const { return from <= to; }
  bool ends_on_screen() const {
    return to == m1 && from == m0 && n0 >= 0 && n0 <= minor_limit && n1 >= 0 && n1 <= minor_limit;
  }
  // The minor coordinate has left the screen on the side the line goes on to.
  bool gone_for_good() const { return step > 0 ? minor > minor_limit : minor < 0; }
  void advance() {
    remainder += 2 * minor_len;
    if (remainder >= denominator) {
      remainder -= denominator;
      minor += step;
    }
  }
};

LineWalk line_walk(Wide a, Wide b) {
  LineWalk w;
  const int64_t adx = std::abs(int64_t{b.x} - a.x), ady = std::abs(int64_t{b.y} - a.y);
  w.x_major = adx >= ady;
  w.m0 = w.x_major ? a.x : a.y, w.n0 = w.x_major ? a.y : a.x;
  w.m1 = w.x_major ? b.x : b.y, w.n1 = w.x_major ? b.y : b.x;
  w.reversed = w.m0 > w.m1;
  if (w.reversed) {
    std::swap(w.m0, w.m1);
    std::swap(w.n0, w.n1);
  }
  w.major_len = w.m1 - w.m0, w.minor_len = w.x_major ? ady : adx;
  w.step = w.n1 >= w.n0 ? 1 : -1;
  const int64_t major_limit = (w.x_major ? kWidth : kHeight) - 1;
  w.minor_limit = (w.x_major ? kHeight : kWidth) - 1;
  w.from = std::max<int64_t>(w.m0, 0), w.to = std::min(w.m1, major_limit);
  if (!w.on_screen_at_all()) return w;
  w.denominator = 2 * std::max<int64_t>(w.major_len, 1);
  w.minor = w.n0, w.remainder = w.major_len;  // the state at m0
  if (w.from != w.m0) {
    const int64_t numerator = 2 * (w.from - w.m0) * w.minor_len + w.major_len;
    w.minor += w.step * (numerator / w.denominator);
    w.remainder = numerator % w.denominator;
  }
  return w;
}

// A solid line with both ends on the screen: no clipping per pixel.
void walk_unclipped(uint8_t* page, LineWalk& w, bool on) {
  for (int64_t m = w.from; m <= w.to; ++m) {
    if (w.x_major)
      set_pixel(page, m, w.minor, on);
    else
      set_pixel(page, w.minor, m, on);
    w.advance();
  }
}

// `style` is 16 pixels, the top bit first, repeated from the first point given.
void walk_clipped(uint8_t* page, LineWalk& w, bool on, uint16_t style) {
  const bool solid = style == 0xFFFF;
  for (int64_t m = w.from; m <= w.to; ++m) {
    const bool minor_on_screen = w.minor >= 0 && w.minor <= w.minor_limit;
    if (!minor_on_screen && w.gone_for_good()) break;
    const int64_t index = w.reversed ? w.m1 - m : m - w.m0;
    if (minor_on_screen && (solid || ((style >> (15 - (index & 15))) & 1))) {
      if (w.x_major)
        set_pixel(page, m, w.minor, on);
      else
        set_pixel(page, w.minor, m, on);
    }
    w.advance();
  }
}

}  // namespace

// Steps along the longer axis from the endpoint with the smaller coordinate there, so a line and
// its reverse light the same pixels; the minor coordinate is the exact rounded value, ties away
// from that endpoint. Only the part of the major axis on the screen is walked.
void Display::line(Wide a, Wide b, bool on, uint16_t style) {
  const bool solid = style == 0xFFFF;
  if (solid && a.y == b.y) {
    fill_span(a.y, std::min(a.x, b.x), std::max(a.x, b.x), on);
    return;
  }
  LineWalk walk = line_walk(a, b);
  if (!walk.on_screen_at_all()) return;
  if (solid && walk.ends_on_screen())  // the common short turtle move
    walk_unclipped(active().data(), walk, on);
  else
    walk_clipped(active().data(), walk, on, style);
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
