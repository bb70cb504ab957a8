// Flood fill on a monochrome page: the region is the 4-connected set of pixels that differ from
// the border colour, so all of them share one value. Painting it the border's value removes each
// pixel from the region as it is filled, so every run is filled once and the fill ends.
#include <algorithm>
#include <bit>
#include <cstring>

#include "services/display.h"
#include "services/display_internals.h"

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

void store_window(uint8_t* row, int b, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(row + b, &v, 8);
}

// The runs of `region` (bits in a window, leftmost pixel on top) that hold a bit of `seeds`.
uint64_t runs_holding(uint64_t seeds, uint64_t region) {
  // Rightwards (towards the low bits) by doubling steps...
  uint64_t g = seeds & region, p = region;
  g |= p & (g >> 1);
  p &= p >> 1;
  g |= p & (g >> 2);
  p &= p >> 2;
  g |= p & (g >> 4);
  p &= p >> 4;
  g |= p & (g >> 8);
  p &= p >> 8;
  g |= p & (g >> 16);
  p &= p >> 16;
  g |= p & (g >> 32);
  // ...then leftwards in one addition: g now starts at the low end of each of its runs, and the
  // carry from there runs through the run to the first bit outside the region.
  return (((region + g) ^ region) | g) & region;
}

// Rows top..bottom of the window fill: their reached pixels painted unless the region escaped
// the window, and left all zero for the next fill either way.
void paint_reached(std::array<uint64_t, kHeight>& rows, uint8_t* page, int b, int top, int bottom,
                   bool escaped, bool paint_lit) {
  for (int y = top; y <= bottom; ++y) {
    const uint64_t reached = rows[y];
    rows[y] = 0;
    if (escaped || reached == 0) continue;
    uint8_t* row = page + y * kRowBytes;
    const uint64_t w = window(row, b);
    store_window(row, b, paint_lit ? (w | reached) : (w & ~reached));
  }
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
  if (!fill_within_window(s, region, paint_lit)) fill_by_runs(s, region, paint_lit);
}

// Each row's reached pixels grow a whole window at a time: a row that gained pixels passes them
// to the rows above and below, where they spread along their runs, until no row gains any.
bool Display::fill_within_window(Wide start, bool region, bool paint_lit) {
  uint8_t* const page = active().data();
  const int b = std::clamp((start.x >> 3) - 3, 0, kLastWindow);
  const uint64_t invert = region ? 0 : ~uint64_t{0};
  const auto region_of = [&](int y) { return window(page + y * kBytesPerRow, b) ^ invert; };
  // A reached pixel on an edge of the window next to a region pixel outside it: the region is
  // larger than the window.
  const uint64_t left_edge = b > 0 ? uint64_t{1} << 63 : 0;
  const uint64_t right_edge = b < kLastWindow ? 1 : 0;
  const auto leaves = [&](int y, uint64_t reached) {
    const uint8_t* row = page + y * kBytesPerRow;
    return ((reached & left_edge) != 0 && ((row[b - 1] & 1) != 0) == region) ||
           ((reached & right_edge) != 0 && ((row[b + 8] >> 7) != 0) == region);
  };
  int top = start.y, bottom = start.y, pending = 0;
  bool escaped = false;
  const auto reach = [&](int y, uint64_t seeds, uint64_t in_region) {
    const uint64_t reached = runs_holding(seeds | scratch_->fill.rows[y], in_region);
    scratch_->fill.rows[y] = reached;
    escaped |= leaves(y, reached);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    if (!scratch_->fill.queued[y]) {
      scratch_->fill.queued[y] = true;
      scratch_->fill.pending[pending++] = static_cast<int16_t>(y);
    }
  };
  reach(start.y, uint64_t{1} << (63 - (start.x - 8 * b)), region_of(start.y));
  while (pending > 0 && !escaped) {
    const int y = scratch_->fill.pending[--pending];
    scratch_->fill.queued[y] = false;
    const uint64_t reached = scratch_->fill.rows[y];
    for (const int n : {y - 1, y + 1}) {
      if (n < 0 || n >= kHeight) continue;
      const uint64_t in_region = region_of(n);
      const uint64_t gained = reached & in_region & ~scratch_->fill.rows[n];
      if (gained != 0) reach(n, gained, in_region);
    }
  }
  for (; pending > 0; --pending) scratch_->fill.queued[scratch_->fill.pending[pending - 1]] = false;
  paint_reached(scratch_->fill.rows, page, b, top, bottom, escaped, paint_lit);
  return !escaped;
}

void Display::fill_by_runs(Wide s, bool region, bool paint_lit) {
  const uint8_t* page = active().data();
  scratch_->fill.stack.clear();
  const auto s16 = [](int v) { return static_cast<int16_t>(v); };
  // The start has no source row: an empty run on a row that does not exist.
  scratch_->fill.stack.push_back({s16(s.x), s16(s.y), -1, 1, 0});
  while (!scratch_->fill.stack.empty()) {
    const FillSeed seed = scratch_->fill.stack.back();
    scratch_->fill.stack.pop_back();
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
          scratch_->fill.stack.push_back({s16(x + at), s16(y), seed.y, s16(left), s16(right)});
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
