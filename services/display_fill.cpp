// Flood fill on a monochrome page: the region is the 4-connected set of pixels that differ from
// the border colour, so all of them share one value. Painting it the border's value removes each
// pixel from the region as it is filled, so every run is filled once and the fill ends.
#include <algorithm>
#include <bit>
#include <cstring>

#include "display.h"

namespace scr {
namespace {

using Row = const uint8_t*;

constexpr int kRowBytes = Display::kBytesPerRow;
// The last byte a 64-bit window may start at and still end inside its row.
constexpr int kLastWindow = kRowBytes - 8;

// Eight bytes of a row from byte b, the first in the top bits.
uint64_t window(Row row, int b) {
  uint64_t v;
  std::memcpy(&v, row + b, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The bits of `w` set where its pixel is `want`.
uint64_t pixels_of(uint64_t w, bool want) {
  return want ? w : ~w;
}

// First x in [x, last] whose pixel is `want`, or a value above `last` if none.
int next_with(Row row, int x, int last, bool want) {
  while (x <= last) {
    const int b = std::min(x >> 3, kLastWindow);
    const uint64_t bits = pixels_of(window(row, b), want) << (x - 8 * b);
    if (bits != 0) return x + std::countl_zero(bits);
    x = 8 * b + 64;
  }
  return last + 1;
}

// Last x in [first, x] whose pixel is `want`, scanning leftwards, or first - 1 if none.
int previous_with(Row row, int x, int first, bool want) {
  while (x >= first) {
    const int b = std::max((x >> 3) - 7, 0);
    const uint64_t bits = pixels_of(window(row, b), want) >> (63 - (x - 8 * b));
    if (bits != 0) return std::max(x - std::countr_zero(bits), first - 1);
    x = 8 * b - 1;
  }
  return first - 1;
}

}  // namespace

void Display::flood_fill(Point start, int16_t paint, int16_t border) {
  const Wide s = resolve(start);
  set_last(s);
  const bool paint_lit = lit(paint);
  drawing_lit_ = paint_lit;
  const bool border_lit = border == -1 ? paint_lit : lit(border);
  const bool region = !border_lit;
  // Painting the region its own value would change nothing.
  if (paint_lit == region) return;
  if (s.x < 0 || s.x >= kWidth || s.y < 0 || s.y >= kHeight || pixel(active_, s.x, s.y) != region)
    return;
  touch(active_);

  const uint8_t* page = active().data();
  fill_stack_.clear();
  const auto s16 = [](int v) { return static_cast<int16_t>(v); };
  // The start has no source row: an empty run on a row that does not exist.
  fill_stack_.push_back({s16(s.x), s16(s.y), -1, 1, 0});
  while (!fill_stack_.empty()) {
    const FillSeed seed = fill_stack_.back();
    fill_stack_.pop_back();
    const Row row = page + seed.y * kBytesPerRow;
    if (next_with(row, seed.x, seed.x, region) != seed.x) continue;  // filled since it was seen
    const int left = previous_with(row, seed.x, 0, !region) + 1;
    const int right = next_with(row, seed.x, kWidth - 1, !region) - 1;
    fill_span(seed.y, left, right, paint_lit);
    // Seeds one pixel per region run of [from, to] on row y: the first pixel of each run, or
    // `from` for a run that started before it. A whole 64-pixel window is looked at at once.
    const auto scan = [&](int y, int from, int to) {
      const Row next = page + y * kBytesPerRow;
      bool previous_in_region = false;  // the pixel before the window, once inside [from, to]
      for (int x = from; x <= to;) {
        const int b = std::min(x >> 3, kLastWindow);
        const int offset = x - 8 * b;
        const int count = std::min(64 - offset, to - x + 1);  // pixels of [x, to] in the window
        const uint64_t keep = ~uint64_t{0} << (64 - count);
        const uint64_t in_region = (pixels_of(window(next, b), region) << offset) & keep;
        uint64_t starts = in_region & ~((in_region >> 1) | (uint64_t{previous_in_region} << 63));
        while (starts != 0) {
          const int at = std::countl_zero(starts);
          fill_stack_.push_back({s16(x + at), s16(y), seed.y, s16(left), s16(right)});
          starts &= ~(uint64_t{1} << (63 - at));
        }
        previous_in_region = (in_region >> (64 - count)) & 1;
        x += count;
      }
    };
    for (const int y : {seed.y - 1, seed.y + 1}) {
      if (y < 0 || y >= kHeight) continue;
      if (y != seed.from_y) {
        scan(y, left, right);
        continue;
      }
      // The source run is filled already: look only beyond its ends.
      if (left < seed.from_left) scan(y, left, seed.from_left - 1);
      if (right > seed.from_right) scan(y, seed.from_right + 1, right);
    }
  }
}

}  // namespace scr
