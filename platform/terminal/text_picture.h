// The picture for any terminal: Unicode braille characters (2 x 4 dots a text cell) in the
// phosphor's colour on black, scaled to the terminal's cells; where the terminal's cells are at
// least as fine as the screen's text grid, the programs' words drawn as the characters they are.
// Only the cells that changed are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/picture_layout.h"
#include "services/display.h"

namespace scr {

// The least a terminal needs for the programs' text to read well; smaller ones get the note
// that the picture is shrunk.
constexpr int kReadableColumns = 160;
constexpr int kReadableRows = 50;

// Where the picture goes among the terminal's cells, above the last row, at the screen's aspect,
// at most a braille dot a screen pixel (240 x 87 cells where they are twice as tall as wide).
struct TextLayout {
  int column = 0, row = 0;    // the picture's top-left cell, from 0
  int columns = 1, rows = 1;  // its size in cells
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// `cell` is a cell's size in pixels; a zero side counts as unknown (cells twice as tall as wide).
TextLayout text_layout(int columns, int rows, PixelSize cell);

// What a cell shows: a character, lit on dark, or dark on lit (the programs' highlighted text).
struct TextCell {
  char32_t character = U' ';
  bool inverse = false;
  friend bool operator==(TextCell, TextCell) = default;
};

// The layout's cells of `page`, row by row. A braille dot is lit where any pixel it covers is,
// so that one-pixel lines never vanish.
std::vector<TextCell> text_cells(const Display::PageBits& page, const TextLayout& layout);

struct TextColours {
  uint32_t dark_rgb = 0x000000;  // 0xRRGGBB
  uint32_t lit_rgb = 0xFFFFFF;
  bool true_colour = true;  // else the nearest of the 256-colour palette
};

// The cells the terminal shows, and what changes them.
class TextPicture {
 public:
  explicit TextPicture(TextColours colours) : colours_(colours) {}
  // A new layout: nothing counts as shown.
  void set_layout(const TextLayout& layout);
  // Appends what draws every cell, or only those that differ from what was sent before; the
  // terminal's colours are put back after, for the status row.
  void append(const Display::PageBits& page, bool whole, std::string& out);

 private:
  TextColours colours_;
  TextLayout layout_;
  std::vector<TextCell> shown_;
};

// Appends `c` (below U+10000) in UTF-8.
void append_utf8(char32_t c, std::string& out);

// "ESC [ ... m" for `cell`'s colours.
std::string text_colours(bool inverse, const TextColours& colours);

}  // namespace scr
