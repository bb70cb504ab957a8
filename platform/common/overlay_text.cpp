/*
 * Lays out text and draws it straight into a surface of 32-bit pixels. Counting, wrapping and
 * drawing all step through UTF-8 with first_character(), so they agree on what one column is, and
 * each character takes one font cell. Both drawing functions clip to the surface, so a box or a
 * line of text may lie partly or wholly outside it.
 */
#include "platform/common/overlay_text.h"

#include <algorithm>
#include <cstddef>

#include "services/font.h"
#include "services/types.h"

namespace scr {

int overlay_scale(PixelSize window) {
  // About as large as the screen's own text where the window is its default size (2 x 3 device
  // pixels a screen pixel), and a line of 80 characters still fitting across.
  constexpr int kRowsAScale = 400;
  constexpr int kColumnsAScale = 80 * kGlyphWidth;
  // Division rounds down: a height of 1050 allows scale 2, and one of 399 gives 0, which the
  // return raises to 1.
  const int by_height = window.height / kRowsAScale;
  const int by_width = window.width / kColumnsAScale;
  return std::max(1, std::min(by_height, by_width));
}

// A malformed or cut-off sequence gives its lead byte as a one-byte character, so a caller's loop
// moves on through bad text. Empty text is the exception, and the callers here test for it first.
TextCharacter first_character(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;  // an overlong form is no character
  // ASCII, stray continuation bytes and leads that cannot begin valid UTF-8 match no branch and
  // keep length 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  }
  if (length == 0 || text.size() < length) return {lead, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {lead, 1};
    // Each further byte adds six bits: E2 96 B6 goes 0x2, 0x96, 0x25B6.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {lead, 1};
  return {code, length};
}

std::size_t text_columns(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    text.remove_prefix(first_character(text).bytes);
    ++columns;
  }
  return columns;
}

const std::array<uint8_t, kGlyphHeight>& overlay_glyph(char32_t code) {
  // The signs the run's own words use that Latin-1 lacks, drawn in the font's manner.
  static constexpr std::array<uint8_t, kGlyphHeight> kRightTriangle = {
      0x00, 0x00, 0x40, 0x60, 0x70, 0x78, 0x7C, 0x78, 0x70, 0x60, 0x40, 0x00, 0x00, 0x00};
  static constexpr std::array<uint8_t, kGlyphHeight> kLeftTriangle = {
      0x00, 0x00, 0x04, 0x0C, 0x1C, 0x3C, 0x7C, 0x3C, 0x1C, 0x0C, 0x04, 0x00, 0x00, 0x00};
  static constexpr std::array<uint8_t, kGlyphHeight> kDash = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  static constexpr std::array<uint8_t, kGlyphHeight> kEllipsis = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x92, 0x00, 0x00, 0x00};
  if (code <= 0xFF) return kGlyphTable[code];
  switch (code) {
    case U'\u25B6':  // ▶
    case U'\u25BA':  // ►
      return kRightTriangle;
    case U'\u25C0':  // ◀
    case U'\u25C4':  // ◄
      return kLeftTriangle;
    case U'\u2013':  // –
    case U'\u2014':  // —
      return kDash;
    case U'\u2026':  // …
      return kEllipsis;
    default:
      return kGlyphTable[static_cast<unsigned char>('?')];
  }
}

// Empty text gives one empty line, and a newline at the end gives an empty last line.
std::vector<std::string> wrapped_lines(std::string_view text, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    for (;;) {
      // Where each of the first `width` characters ends, in bytes.
      std::size_t bytes = 0;
      std::size_t count = 0;
      std::size_t cut = 0;  // after the last blank or '/' in the second half, if any
      while (bytes < line.size() && count < width) {
        const TextCharacter c = first_character(line.substr(bytes));
        bytes += c.bytes;
        ++count;
        // Breaking only past the middle avoids very short lines: at width 10 a blank counts as the
        // 6th character, not the 5th. It stays on the line it ends.
        if ((c.code == ' ' || c.code == '/') && count > width / 2) cut = bytes;
      }
      // What is left fits, so it is kept whole even if a blank was found.
      if (bytes >= line.size()) break;
      if (cut == 0) cut = bytes;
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

// Sums are made in 64 bits so that a far-off box cannot overflow. With x -3 and width 10, columns
// 0 to 6 remain; a box with nothing visible becomes empty, and the callers' loops then do nothing.
PixelRect clipped(PixelRect rect, PixelSize size) {
  const int64_t left = std::max<int64_t>(rect.x, 0);
  const int64_t top = std::max<int64_t>(rect.y, 0);
  const int64_t right = std::min<int64_t>(int64_t{rect.x} + std::max(rect.width, 0), size.width);
  const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + std::max(rect.height, 0), size.height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

// The pitch is in bytes, so the row is found before the cast to pixels.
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
      // One shift quarters all four channels; the mask drops the bits that slid in from the
      // neighbouring channel. 0x00804020 becomes 0x00201008, before opaque_mask sets its bits
      // again.
      row[x] = ((row[x] >> 2) & 0x3F3F3F3Fu) | opaque_mask;
    }
  }
}

void draw_text(const OverlaySurface& surface, int x, int y, std::string_view line, int scale,
               uint32_t colour) {
  const int s = std::max(scale, 1);
  // Characters left of the surface are still stepped over, since later ones may be visible.
  for (int64_t left = x; !line.empty(); left += int64_t{kGlyphWidth} * s) {
    if (left >= surface.size.width) break;
    const TextCharacter c = first_character(line);
    line.remove_prefix(c.bytes);
    const auto& glyph = overlay_glyph(c.code);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        // The high bit is the leftmost dot, drawn as a square of s by s pixels.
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
