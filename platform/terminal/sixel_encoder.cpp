#include "platform/terminal/sixel_encoder.h"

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

// Neighbouring picture columns that show the same screen column: they always get the same
// sixel, so a band is worked out once per screen column, not once per picture column.
struct ColumnSpan {
  uint16_t screen_x = 0;
  int count = 0;
};

void append_run(std::string& out, int run, char c) {
  if (run > 3) {
    out += '!';
    append_int(out, run);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(run), c);
  }
}

// One colour's pass over a band: run-length coded, trailing empty columns left out (the
// carriage return or the next band moves on anyway). Returns false when the pass is empty.
bool append_pass(std::string& out, int colour, const uint8_t* bits,
                 const std::vector<ColumnSpan>& spans) {
  std::size_t end = spans.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  if (end == 0) return false;
  out += '#';
  append_int(out, colour);
  uint8_t value = bits[0];
  int run = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (bits[i] != value) {
      append_run(out, run, static_cast<char>('?' + value));
      value = bits[i];
      run = 0;
    }
    run += spans[i].count;
  }
  append_run(out, run, static_cast<char>('?' + value));
  return true;
}

std::vector<ColumnSpan> column_spans(const ScaleMap& map, int x0, int x1) {
  std::vector<ColumnSpan> spans;
  for (int x = x0; x < x1; ++x) {
    const auto screen_x = static_cast<uint16_t>(map.source_column(x));
    if (spans.empty() || spans.back().screen_x != screen_x) spans.push_back({screen_x, 0});
    ++spans.back().count;
  }
  return spans;
}

// The lit pixels of a band of `rows` picture rows from `top`, one bit per row (the top row in
// the lowest bit) for each column span. The band's rows are grouped by the screen row they
// show: at 3 picture rows per screen row a band reads two screen rows, not six.
void lit_band(const Display::PageBits& page, int picture_height, int top, int rows,
              const std::vector<ColumnSpan>& spans, std::vector<uint8_t>& lit) {
  std::fill(lit.begin(), lit.end(), 0);
  const auto screen_row_of = [&](int y) {
    return static_cast<int>(int64_t{y} * kHeight / picture_height);
  };
  int i = 0;
  while (i < rows) {
    const int screen_row = screen_row_of(top + i);
    uint8_t mask = 0;
    while (i < rows && screen_row_of(top + i) == screen_row) {
      mask = static_cast<uint8_t>(mask | (1u << i));
      ++i;
    }
    const uint8_t* source =
        page.data() + static_cast<std::size_t>(screen_row) * Display::kBytesPerRow;
    for (std::size_t c = 0; c < spans.size(); ++c) {
      const int x = spans[c].screen_x;
      if (((source[x >> 3] >> (7 - (x & 7))) & 1) != 0)
        lit[c] = static_cast<uint8_t>(lit[c] | mask);
    }
  }
}

// A band's two passes, dark then lit, either left out when empty.
void append_band(std::string& out, int rows, const std::vector<ColumnSpan>& spans,
                 const std::vector<uint8_t>& lit, std::vector<uint8_t>& dark) {
  const auto band_mask = static_cast<uint8_t>((1u << rows) - 1);
  for (std::size_t c = 0; c < spans.size(); ++c) {
    dark[c] = static_cast<uint8_t>(~lit[c] & band_mask);
  }
  const bool dark_drawn = append_pass(out, 0, dark.data(), spans);
  const std::size_t mark = out.size();
  if (dark_drawn) out += '$';
  if (!append_pass(out, 1, lit.data(), spans)) out.resize(mark);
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

  const std::vector<ColumnSpan> spans = column_spans(map, x0, x1);
  std::vector<uint8_t> lit(spans.size());
  std::vector<uint8_t> dark(spans.size());
  for (int top = y0; top < y1; top += kBandRows) {
    const int rows = std::min(kBandRows, y1 - top);
    lit_band(page, picture.height, top, rows, spans, lit);
    if (top != y0) out += '-';
    append_band(out, rows, spans, lit, dark);
  }
  out += "\x1b\\";
}

}  // namespace scr
