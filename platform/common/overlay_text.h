// Text a window draws over the picture on its own surface (never into the program's pages, so
// never into screenshots or recordings): lines in the screen's own 8 x 14 glyphs, scaled, on a
// band that darkens the picture behind it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recording/pixel_rect.h"

namespace scr {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 14;

// Device pixels a glyph pixel takes in a window of `window` device pixels: the text about as
// large as the screen's own at the window's size, never below 1.
int overlay_scale(PixelSize window);

// The character at the start of `text` (UTF-8) and how many bytes it takes. A byte that starts no
// well-formed sequence stands for itself, as Latin-1: text made for the screen's own glyphs draws
// as it always did.
struct TextCharacter {
  char32_t code = 0;
  std::size_t bytes = 0;
};
TextCharacter first_character(std::string_view text);
// How many characters (cells) `text` takes.
std::size_t text_columns(std::string_view text);

// The glyph drawn for `code`: the screen's own for Latin-1, a glyph of the overlay's own for the
// few other signs the run's words use (the rates' triangles, the dash), '?' for the rest.
const std::array<uint8_t, kGlyphHeight>& overlay_glyph(char32_t code);

// `text` cut into lines at its '\n' and where a line is longer than `columns` characters (at a
// blank or a '/' where there is one in the line's second half), never inside a character.
std::vector<std::string> wrapped_lines(std::string_view text, int columns);

// A 32-bit surface to draw on: `pixels` is its top-left pixel, rows `pitch_bytes` apart.
struct OverlaySurface {
  void* pixels = nullptr;
  int pitch_bytes = 0;
  PixelSize size;
};

// Darkens `rect` (clipped to the surface) to a quarter of its brightness, channel by channel;
// the bits of `opaque_mask` (the format's alpha) are set.
void darken(const OverlaySurface& surface, PixelRect rect, uint32_t opaque_mask);

// Draws `line`'s glyphs (UTF-8, as overlay_glyph draws each) from its top-left corner (x, y), each
// glyph pixel `scale` device pixels square, lit ones in `colour`, the rest untouched; clipped to
// the surface.
void draw_text(const OverlaySurface& surface, int x, int y, std::string_view line, int scale,
               uint32_t colour);

}  // namespace scr
