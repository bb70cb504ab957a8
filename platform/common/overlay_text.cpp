#include "platform/common/overlay_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "services/font.h"
#include "services/types.h"

namespace scr {

int overlay_scale(PixelSize window) {
  // About as large as the screen's own text where the window is its default size (2 x 3 device
  // pixels a screen pixel), and a line of 80 characters still fitting across.
  constexpr int kRowsAScale = 400;
  constexpr int kColumnsAScale = 80 * kGlyphWidth;
  const int by_height = window.height / kRowsAScale;
  const int by_width = window.width / kColumnsAScale;
  return std::max(1, std::min(by_height, by_width));
}

std::vector<std::string> wrapped_lines(std::string_view text, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (line.size() > width) {
      std::size_t cut = width;
      for (std::size_t i = width; i > width / 2; --i) {
        if (line[i - 1] == ' ' || line[i - 1] == '/') {
          cut = i;
          break;
        }
      }
      lines.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

namespace {

// The code point of the UTF-8 sequence at the start of `text` and its length; a byte that starts
// no valid sequence is a code point of its own that no glyph has.
std::pair<char32_t, std::size_t> next_code_point(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  const std::size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  if (length == 1) return {first, 1};
  if (first < 0xC2 || first > 0xF4 || text.size() < length) return {0xFFFD, 1};
  char32_t code = first & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0xFFFD, 1};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return {code, length};
}

}  // namespace

std::string glyph_text(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const auto [code, length] = next_code_point(utf8);
    utf8.remove_prefix(length);
    if (code < 0x100) {
      out += static_cast<char>(static_cast<unsigned char>(code));
    } else if (code == 0x2013 || code == 0x2014) {
      out += '-';
    } else if (code == 0x25C0 || code == 0x25C4) {
      out += '<';
    } else if (code == 0x25B6 || code == 0x25BA) {
      out += '>';
    } else {
      out += '?';
    }
  }
  return out;
}

namespace {

PixelRect clipped(PixelRect rect, PixelSize size) {
  const int64_t left = std::max<int64_t>(rect.x, 0);
  const int64_t top = std::max<int64_t>(rect.y, 0);
  const int64_t right = std::min<int64_t>(int64_t{rect.x} + std::max(rect.width, 0), size.width);
  const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + std::max(rect.height, 0), size.height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

uint32_t* row_at(const OverlaySurface& surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface.pixels) +
                                     static_cast<std::ptrdiff_t>(y) * surface.pitch_bytes);
}

}  // namespace

void darken(const OverlaySurface& surface, PixelRect rect, uint32_t opaque_mask) {
  const PixelRect box = clipped(rect, surface.size);
  for (int y = box.y; y < box.y + box.height; ++y) {
    uint32_t* row = row_at(surface, y);
    for (int x = box.x; x < box.x + box.width; ++x) {
      row[x] = ((row[x] >> 2) & 0x3F3F3F3Fu) | opaque_mask;
    }
  }
}

void draw_text(const OverlaySurface& surface, int x, int y, std::string_view line, int scale,
               uint32_t colour) {
  const int s = std::max(scale, 1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int64_t left = x + static_cast<int64_t>(i) * kGlyphWidth * s;
    if (left >= surface.size.width) break;
    const auto& glyph = kGlyphTable[static_cast<unsigned char>(line[i])];
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        if ((glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx)) == 0) continue;
        const PixelRect dot =
            clipped({static_cast<int>(left + gx * s), y + gy * s, s, s}, surface.size);
        for (int py = dot.y; py < dot.y + dot.height; ++py) {
          std::fill_n(row_at(surface, py) + dot.x, dot.width, colour);
        }
      }
    }
  }
}

}  // namespace scr
