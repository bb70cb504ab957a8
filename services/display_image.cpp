// Saving a screen rectangle into an ImageBuffer and combining one with the active page.
#include <algorithm>
#include <cstdlib>

#include "display.h"

namespace scr {
namespace {

bool on_screen(int64_t x, int64_t y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

void put_word(std::span<uint8_t> bytes, std::size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The screen byte under `mask` becomes the action applied to the screen and image bits.
uint8_t combine(uint8_t screen, uint8_t image, uint8_t mask, int action) {
  uint8_t result = 0;
  switch (action) {
    case kActionOr:
      result = screen | image;
      break;
    case kActionAnd:
      result = screen & image;
      break;
    case kActionInvertedCopy:
      result = static_cast<uint8_t>(~image);
      break;
    case kActionCopy:
      result = image;
      break;
    default:
      result = screen ^ image;
      break;
  }
  return static_cast<uint8_t>((screen & ~mask) | (result & mask));
}

// Places one image row at bit offset `shift` of `row`, starting at screen byte `first`.
template <int kAction>
void place_row(uint8_t* row, const uint8_t* image, int bytes, int shift, uint8_t last_mask) {
  for (int j = 0; j < bytes; ++j) {
    const uint8_t mask = j + 1 == bytes ? last_mask : 0xFF;
    const auto value = static_cast<uint8_t>(image[j] & mask);
    row[j] = combine(row[j], static_cast<uint8_t>(value >> shift),
                     static_cast<uint8_t>(mask >> shift), kAction);
    if (shift != 0) {
      const auto low_mask = static_cast<uint8_t>(mask << (8 - shift));
      // A masked-out spill would reach the byte after the row's end; skip it.
      if (low_mask != 0)
        row[j + 1] =
            combine(row[j + 1], static_cast<uint8_t>(value << (8 - shift)), low_mask, kAction);
    }
  }
}

template <int kAction>
void place_rows(uint8_t* page, const uint8_t* image, int x, int y, int width, int height) {
  const int bytes = (width + 7) / 8;
  const int shift = x & 7;
  const auto last_mask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
  for (int r = 0; r < height; ++r)
    place_row<kAction>(page + (y + r) * Display::kBytesPerRow + (x >> 3), image + r * bytes, bytes,
                       shift, last_mask);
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
  const int bytes = (width + 7) / 8;
  const int shift = left & 7;
  const auto last_mask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
  const PageBits& page = active();
  uint8_t* dst = out.data() + 4;
  for (int r = 0; r < height; ++r) {
    const uint8_t* src = page.data() + (top + r) * kBytesPerRow + (left >> 3);
    const int available = kBytesPerRow - (left >> 3);  // bytes of this row from src on
    for (int j = 0; j < bytes; ++j) {
      unsigned value = static_cast<unsigned>(src[j]) << shift;
      if (shift != 0 && j + 1 < available) value |= src[j + 1] >> (8 - shift);
      dst[j] = static_cast<uint8_t>(value);
    }
    dst[bytes - 1] &= last_mask;
    dst += bytes;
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
  switch (action) {
    case kActionOr:
      place_rows<kActionOr>(page, image, at.x, at.y, width, height);
      break;
    case kActionAnd:
      place_rows<kActionAnd>(page, image, at.x, at.y, width, height);
      break;
    case kActionInvertedCopy:
      place_rows<kActionInvertedCopy>(page, image, at.x, at.y, width, height);
      break;
    case kActionCopy:
      place_rows<kActionCopy>(page, image, at.x, at.y, width, height);
      break;
    default:
      place_rows<kActionXor>(page, image, at.x, at.y, width, height);
      break;
  }
}

}  // namespace scr
