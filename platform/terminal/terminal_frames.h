// Where the picture goes in a terminal's text area and what is sent to update it: the whole
// picture once, then only the text cells whose pixels changed, as rectangles of cells, each a
// cursor move and a sixel image. Sixel images start at the cursor's cell, so everything is
// placed on cell corners.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "platform/terminal/sixel_encoder.h"
#include "services/display.h"

namespace scr {

// The size assumed when the terminal tells none: the picture at one pixel across per screen
// pixel.
constexpr PixelSize kAssumedTextArea{720, 522};

// Whether a text area of that size is smaller than the assumed one, so that the picture is
// shrunk; the last row then says so once. A side of zero counts as unknown.
bool shrinks_the_picture(PixelSize text_area);
constexpr std::string_view kShrunkNote = "the picture is shrunk: a larger window shows it whole";

struct TerminalGeometry {
  int columns = 80;
  int rows = 24;
  PixelSize cell{9, 22};
  PixelRect picture;  // in pixels of the text area; its top-left is a cell's top-left
  friend bool operator==(const TerminalGeometry&, const TerminalGeometry&) = default;
};

// The largest 2k x 3k per screen pixel that fits (else fitted; with Scaling::Fit always
// fitted), above the last text row: an image reaching into the last row would make the terminal
// scroll. `text_area` with a zero side counts as unknown.
TerminalGeometry terminal_geometry(int columns, int rows, PixelSize text_area,
                                   Scaling scaling = Scaling::Integer);

// A rectangle of text cells, counted from the picture's top-left cell.
struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
  friend bool operator==(CellRect, CellRect) = default;
};

// The cells of the picture showing a pixel where `page` differs from `shown`, merged into
// rectangles: runs of cells along a row, joined with the same run in the rows below.
std::vector<CellRect> changed_cells(const Display::PageBits& shown, const Display::PageBits& page,
                                    const ScaleMap& map, PixelSize cell);

// Append what draws those cells of the picture of `page`, or all of it, at their places in the
// terminal: a cursor move and a sixel image each.
void append_cells(const Display::PageBits& page, const ScaleMap& map,
                  const TerminalGeometry& geometry, const std::vector<CellRect>& cells,
                  SixelColours colours, std::string& out);
// The last text row, below the picture, says `text` (what the run's time is doing): one line,
// cut short of the row's last cell, where a character would make the terminal scroll; an empty
// text clears the row. `text` is the program's own, never outside input.
void append_status_row(std::string_view text, int columns, int rows, std::string& out);

void append_whole_picture(const Display::PageBits& page, const ScaleMap& map,
                          const TerminalGeometry& geometry, SixelColours colours, std::string& out);

}  // namespace scr
