// Flood fill on a monochrome page: the region is the 4-connected set of pixels that differ from
// the border colour, so all of them share one value. Painting it the border's value removes each
// pixel from the region as it is filled, so every run is filled once and the fill ends.
#include <bit>

#include "display.h"

namespace scr {
namespace {

using Row = const uint8_t*;

// The bits of `byte` set where its pixel is `want`.
uint8_t pixels_of(uint8_t byte, bool want) {
  return want ? byte : static_cast<uint8_t>(~byte);
}

// First x in [x, last] whose pixel is `want`, or a value above `last` if none.
int next_with(Row row, int x, int last, bool want) {
  while (x <= last) {
    const int b = x >> 3;
    const auto bits = static_cast<uint8_t>(pixels_of(row[b], want) << (x & 7));
    if (bits != 0) return x + std::countl_zero(bits);
    x = (b + 1) * 8;
  }
  return last + 1;
}

// Last x in [first, x] whose pixel is `want`, scanning leftwards, or first - 1 if none.
int previous_with(Row row, int x, int first, bool want) {
  while (x >= first) {
    const int b = x >> 3;
    const auto bits = static_cast<uint8_t>(pixels_of(row[b], want) >> (7 - (x & 7)));
    if (bits != 0) return x - std::countr_zero(bits);
    x = b * 8 - 1;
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
    // Seeds one pixel per region run of [from, to] on row y.
    const auto scan = [&](int y, int from, int to) {
      const Row next = page + y * kBytesPerRow;
      for (int x = next_with(next, from, to, region); x <= to;
           x = next_with(next, next_with(next, x, to, !region), to, region)) {
        fill_stack_.push_back({s16(x), s16(y), seed.y, s16(left), s16(right)});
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
