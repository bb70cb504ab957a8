#include "sixel_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace scr {
namespace {

constexpr int kBandRows = 6;  // a sixel character covers six rows

void append_int(std::string& out, int64_t value) {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// Sixel colours are given in percent.
void append_colour(std::string& out, int index, uint32_t rgb) {
  out += '#';
  append_int(out, index);
  out += ";2";
  for (const int shift : {16, 8, 0}) {
    out += ';';
    append_int(out, (static_cast<int>((rgb >> shift) & 0xFF) * 100 + 127) / 255);
  }
}

// One colour's pass over a band: run-length coded, trailing empty columns left out (the
// carriage return or the next band moves on anyway). Returns false when the pass is empty.
bool append_pass(std::string& out, int colour, const uint8_t* bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  if (end == 0) return false;
  out += '#';
  append_int(out, colour);
  for (int x = 0; x < end;) {
    int run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    const char c = static_cast<char>('?' + bits[x]);
    if (run > 3) {
      out += '!';
      append_int(out, run);
      out += c;
    } else {
      out.append(static_cast<std::size_t>(run), c);
    }
    x += run;
  }
  return true;
}

// Screen columns [first, last] of `row`, one byte each.
void unpack_row(const Display::PageBits& page, int row, int first, int last, uint8_t* pixels) {
  const uint8_t* source = page.data() + static_cast<std::size_t>(row) * Display::kBytesPerRow;
  for (int x = first; x <= last; ++x) pixels[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace

void append_sixel(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                  SixelColours colours, std::string& out) {
  const PixelRect& picture = map.rect();
  const int x0 = std::max(region.x, 0);
  const int y0 = std::max(region.y, 0);
  const int x1 = std::min<int64_t>(int64_t{region.x} + region.width, picture.width);
  const int y1 = std::min<int64_t>(int64_t{region.y} + region.height, picture.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int width = x1 - x0;
  const int height = y1 - y0;

  // Pixel aspect 1:1 (P1 9), background left as it is (P2 1): the image paints every pixel
  // itself.
  out += "\x1bP9;1q\"1;1;";
  append_int(out, width);
  out += ';';
  append_int(out, height);
  append_colour(out, 0, colours.dark_rgb);
  append_colour(out, 1, colours.lit_rgb);

  std::vector<uint16_t> source_x(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) source_x[x] = static_cast<uint16_t>(map.source_column(x0 + x));
  std::vector<uint8_t> lit(static_cast<std::size_t>(width));
  std::vector<uint8_t> dark(static_cast<std::size_t>(width));
  std::array<uint8_t, kWidth> row_pixels{};

  for (int top = y0; top < y1; top += kBandRows) {
    std::fill(lit.begin(), lit.end(), 0);
    const int rows = std::min(kBandRows, y1 - top);
    // The band's rows grouped by the screen row they show: at 3 picture rows per screen row a
    // band reads two screen rows, not six.
    int i = 0;
    while (i < rows) {
      const int screen_row = static_cast<int>(int64_t{top + i} * kHeight / picture.height);
      uint8_t mask = 0;
      while (i < rows &&
             static_cast<int>(int64_t{top + i} * kHeight / picture.height) == screen_row) {
        mask = static_cast<uint8_t>(mask | (1u << i));
        ++i;
      }
      unpack_row(page, screen_row, source_x.front(), source_x.back(), row_pixels.data());
      for (int x = 0; x < width; ++x) {
        lit[x] = static_cast<uint8_t>(lit[x] | (row_pixels[source_x[x]] != 0 ? mask : 0));
      }
    }
    const auto band_mask = static_cast<uint8_t>((1u << rows) - 1);
    for (int x = 0; x < width; ++x) dark[x] = static_cast<uint8_t>(~lit[x] & band_mask);

    if (top != y0) out += '-';
    const bool dark_drawn = append_pass(out, 0, dark.data(), width);
    const std::size_t mark = out.size();
    if (dark_drawn) out += '$';
    if (!append_pass(out, 1, lit.data(), width)) out.resize(mark);
  }
  out += "\x1b\\";
}

}  // namespace scr
