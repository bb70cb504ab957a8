// Saving a screen rectangle into an ImageBuffer and combining one with the active page.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "services/display.h"
#include "services/display_internals.h"

namespace scr {
namespace {

bool on_screen(int64_t x, int64_t y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

void put_word(std::span<uint8_t> bytes, std::size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Rows are handled eight bytes at a time in a 64-bit window; shifted to any bit offset, the
// bits that leave the window land in one spill byte after it.
constexpr int kChunk = 8;

// Up to 8 bytes from p, the first in the top byte; missing bytes read as 0.
uint64_t load_bytes(const uint8_t* p, std::ptrdiff_t n) {
  if (n >= 8) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  uint64_t v = 0;
  for (std::ptrdiff_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (56 - 8 * i);
  return v;
}

void store_bytes(uint8_t* p, std::ptrdiff_t n, uint64_t v) {
  if (n >= 8) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
    return;
  }
  for (std::ptrdiff_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

// Top-aligned mask of `bits` bits, 0..64.
uint64_t top_bits(int bits) {
  return bits <= 0 ? 0 : ~uint64_t{0} << (64 - bits);
}

template <int kAction>
uint64_t combine(uint64_t screen, uint64_t image) {
  if constexpr (kAction == kActionOr) return screen | image;
  if constexpr (kAction == kActionAnd) return screen & image;
  if constexpr (kAction == kActionInvertedCopy) return ~image;
  if constexpr (kAction == kActionCopy) return image;
  return screen ^ image;
}

template <int kAction>
void combine_byte(uint8_t& screen, uint8_t image, uint8_t mask) {
  const auto result = static_cast<uint8_t>(combine<kAction>(screen, image));
  screen = static_cast<uint8_t>((screen & ~mask) | (result & mask));
}

// One chunk of a row, read and written as whole 64-bit windows; the caller has checked that
// they lie inside the image and the page. `spill` when shifted bits leave the window.
template <int kAction>
void place_chunk(const uint8_t* src, uint8_t* dst, uint64_t used, int shift, bool spill) {
  const uint64_t value = load_bytes(src, 8) & used;
  const uint64_t mask = used >> shift;
  const uint64_t screen = load_bytes(dst, 8);
  store_bytes(dst, 8, (screen & ~mask) | (combine<kAction>(screen, value >> shift) & mask));
  if (spill) {
    combine_byte<kAction>(dst[8], static_cast<uint8_t>(value << (64 - shift) >> 56),
                          static_cast<uint8_t>(used << (64 - shift) >> 56));
  }
}

// Rows [from, height) with every read and write exact, for rows at the very end of the page.
template <int kAction>
void place_rows_exact(uint8_t* page, const uint8_t* image, int x, int y, int width, int height,
                      int from) {
  const int row_bytes = (width + 7) / 8;
  const int shift = x & 7;
  uint8_t* const page_end = page + sizeof(Display::PageBits);
  const uint8_t* const image_end = image + static_cast<std::ptrdiff_t>(row_bytes) * height;
  for (int r = from; r < height; ++r) {
    const uint8_t* src = image + static_cast<std::ptrdiff_t>(r) * row_bytes;
    uint8_t* dst = page + (y + r) * Display::kBytesPerRow + (x >> 3);
    for (int j = 0; j < row_bytes; j += kChunk) {
      const int bits = std::min(width - 8 * j, 64);
      const uint64_t used = top_bits(bits);
      const uint64_t value = load_bytes(src + j, image_end - (src + j)) & used;
      // Bytes read past the mask are written back unchanged, so a full window is safe anywhere
      // inside the page; only the page's last bytes need the exact count.
      const std::ptrdiff_t n =
          page_end - (dst + j) >= 8 ? 8 : std::min<std::ptrdiff_t>(8, (bits + shift + 7) / 8);
      const uint64_t mask = used >> shift;
      const uint64_t screen = load_bytes(dst + j, n);
      store_bytes(dst + j, n, (screen & ~mask) | (combine<kAction>(screen, value >> shift) & mask));
      if (shift != 0 && bits + shift > 64) {
        combine_byte<kAction>(dst[j + 8], static_cast<uint8_t>(value << (64 - shift) >> 56),
                              static_cast<uint8_t>(used << (64 - shift) >> 56));
      }
    }
  }
}

// `image_limit` is the end of the buffer's storage: reading up to it is safe, and bits read
// beyond the image are masked off.
template <int kAction>
void place_rows(uint8_t* page, const uint8_t* image, const uint8_t* image_limit, int x, int y,
                int width, int height) {
  const int row_bytes = (width + 7) / 8;
  const int shift = x & 7;
  // All chunks but the last are 64 bits wide; every chunk is a window of 8 bytes.
  const int last = ((row_bytes - 1) / kChunk) * kChunk;
  const int last_bits = width - 8 * last;
  const uint64_t last_used = top_bits(last_bits);
  const bool spill = shift != 0;
  const bool last_spill = spill && last_bits + shift > 64;
  const uint8_t* const page_end = page + sizeof(Display::PageBits);
  uint8_t* dst = page + y * Display::kBytesPerRow + (x >> 3);
  const uint8_t* src = image;
  int r = 0;
  for (; r < height; ++r) {
    if (page_end - (dst + last) < 8 || image_limit - (src + last) < 8) break;
    for (int j = 0; j < last; j += kChunk)
      place_chunk<kAction>(src + j, dst + j, ~uint64_t{0}, shift, spill);
    place_chunk<kAction>(src + last, dst + last, last_used, shift, last_spill);
    dst += Display::kBytesPerRow;
    src += row_bytes;
  }
  if (r < height) place_rows_exact<kAction>(page, image, x, y, width, height, r);
}

}  // namespace

void Display::capture_image(Point a, Point b, ImageBuffer& buffer) {
  const Wide first = resolve(a);
  const Wide second = resolve_from(b, first);
  if (!on_screen(first.x, first.y) || !on_screen(second.x, second.y))
    throw IllegalFunctionCall("capture_image");
  const int left = std::min(first.x, second.x), top = std::min(first.y, second.y);
  const int width = std::abs(second.x - first.x) + 1, height = std::abs(second.y - first.y) + 1;
  if (buffer.capacity_bytes() < ImageBuffer::size_for(width, height))
    throw IllegalFunctionCall("capture_image");
  set_last(second);

  std::span<uint8_t> out = buffer.bytes();
  put_word(out, 0, width);
  put_word(out, 2, height);
  const int row_bytes = (width + 7) / 8;
  const int shift = left & 7;
  const uint8_t* const page_end = active().data() + sizeof(PageBits);
  uint8_t* dst = out.data() + 4;
  uint8_t* const image_end = dst + static_cast<std::ptrdiff_t>(row_bytes) * height;
  const uint8_t* src = active().data() + top * kBytesPerRow + (left >> 3);
  // Whole 8-byte windows as long as they stay inside the page and the image: a row's last window
  // writes zeros past the row, into the next row, which is written after it.
  const int last = ((row_bytes - 1) / kChunk) * kChunk;
  const uint64_t last_used = top_bits(width - 8 * last);
  const auto shifted = [shift](const uint8_t* from) {
    const uint64_t value = load_bytes(from, 8);
    return shift == 0 ? value : (value << shift) | (from[8] >> (8 - shift));
  };
  int r = 0;
  for (; r < height; ++r) {
    if (page_end - (src + last) < 9 || image_end - (dst + last) < 8) break;
    for (int j = 0; j < last; j += kChunk) store_bytes(dst + j, 8, shifted(src + j));
    store_bytes(dst + last, 8, shifted(src + last) & last_used);
    dst += row_bytes;
    src += kBytesPerRow;
  }
  for (; r < height; ++r) {
    src = active().data() + (top + r) * kBytesPerRow + (left >> 3);
    for (int j = 0; j < row_bytes; j += kChunk) {
      const int bits = std::min(width - 8 * j, 64);
      uint64_t value = load_bytes(src + j, page_end - (src + j));
      if (shift != 0) {
        const uint8_t spill = src + j + 8 < page_end ? src[j + 8] : 0;
        value = (value << shift) | (spill >> (8 - shift));
      }
      store_bytes(dst + j, std::min(row_bytes - j, kChunk), value & top_bits(bits));
    }
    dst += row_bytes;
  }
}

void Display::place_image(Point top_left, const ImageBuffer& buffer, int action) {
  const Wide at = resolve(top_left);
  const int width = buffer.width(), height = buffer.height();
  const bool fits = at.x >= 0 && at.y >= 0 && int64_t{at.x} + width <= kWidth &&
                    int64_t{at.y} + height <= kHeight;
  if (!fits || buffer.capacity_bytes() < ImageBuffer::size_for(width, height) ||
      action < kActionOr || action > kActionXor)
    throw IllegalFunctionCall("place_image");
  set_last(at);
  if (width == 0 || height == 0) return;
  touch(active_);
  uint8_t* page = active().data();
  const uint8_t* image = buffer.bytes().data() + 4;
  const uint8_t* image_limit = buffer.bytes().data() + buffer.bytes().size();
  switch (action) {
    case kActionOr:
      place_rows<kActionOr>(page, image, image_limit, at.x, at.y, width, height);
      break;
    case kActionAnd:
      place_rows<kActionAnd>(page, image, image_limit, at.x, at.y, width, height);
      break;
    case kActionInvertedCopy:
      place_rows<kActionInvertedCopy>(page, image, image_limit, at.x, at.y, width, height);
      break;
    case kActionCopy:
      place_rows<kActionCopy>(page, image, image_limit, at.x, at.y, width, height);
      break;
    default:
      place_rows<kActionXor>(page, image, image_limit, at.x, at.y, width, height);
      break;
  }
}

}  // namespace scr
