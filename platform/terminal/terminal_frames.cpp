#include "platform/terminal/terminal_frames.h"

#include <algorithm>
#include <array>

#include "platform/common/overlay_text.h"

namespace scr {
namespace {

// Larger images are cut into pieces: xterm as a VT340 shows no more than 800 x 480 pixels of one.
constexpr PixelSize kMaxImage{800, 480};
// Text cells are never thought smaller than this, whatever a terminal reports.
constexpr int kMinCellSide = 2;
// Nor is its text area taken larger than any screen, nor the picture larger than --scale makes
// a window (8 pixels across per screen pixel): a terminal's word alone must not cost hundreds
// of megabytes and seconds a frame.
constexpr int kMaxTextAreaSide = 16384;
constexpr int kMaxPictureScale = 8;

// Takes a row and column counted from 0; the terminal counts from 1, so row 0, column 0 becomes
// "1;1".
void append_cursor_move(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

// The first and last screen columns one column of cells shows.
struct Span {
  int first = 0, last = 0;
};

// Must stay the same formula as in append_sixel, or a changed screen row could be drawn in a cell
// that was not marked. The product is taken in 64 bits so that it can't overflow.
int screen_row_of(int y, int picture_height) {
  return static_cast<int>(int64_t{y} * kHeight / picture_height);
}

// The screen columns each cell column shows.
std::vector<Span> cell_column_spans(const ScaleMap& map, int cell_columns, int cell_width) {
  const int picture_width = map.rect().width;
  std::vector<Span> columns(static_cast<std::size_t>(cell_columns));
  for (int c = 0; c < cell_columns; ++c) {
    const int x0 = c * cell_width;
    const int x1 = std::min(x0 + cell_width, picture_width) - 1;
    columns[c] = {map.source_column(x0), map.source_column(x1)};
  }
  return columns;
}

// How many screen columns before each x differ between the pages in any of rows first..last.
using ChangedBefore = std::array<int, kWidth + 1>;

void count_changed_columns(const Display::PageBits& shown, const Display::PageBits& page, int first,
                           int last, ChangedBefore& prefix) {
  std::array<uint8_t, Display::kBytesPerRow> differs{};
  for (int sr = first; sr <= last; ++sr) {
    const std::size_t at = static_cast<std::size_t>(sr) * Display::kBytesPerRow;
    for (int b = 0; b < Display::kBytesPerRow; ++b) {
      differs[b] = static_cast<uint8_t>(differs[b] | (shown[at + b] ^ page[at + b]));
    }
  }
  for (int x = 0; x < kWidth; ++x) {
    prefix[x + 1] = prefix[x] + ((differs[x >> 3] >> (7 - (x & 7))) & 1);
  }
}

// Each run of changed cells in cell row r into `next`: the rectangle above it grown a row when
// one of the same columns is open, taken out of `open`, else a new one.
void add_changed_runs(int r, const std::vector<Span>& columns, const ChangedBefore& prefix,
                      std::vector<CellRect>& open, std::vector<CellRect>& next) {
  const int cell_columns = static_cast<int>(columns.size());
  const auto changed = [&](int col) {
    return prefix[columns[col].last + 1] - prefix[columns[col].first] > 0;
  };
  for (int c = 0; c < cell_columns;) {
    if (!changed(c)) {
      ++c;
      continue;
    }
    int end = c + 1;
    while (end < cell_columns && changed(end)) ++end;
    auto same_run = [&](const CellRect& o) { return o.column == c && o.columns == end - c; };
    const auto above = std::find_if(open.begin(), open.end(), same_run);
    if (above != open.end()) {
      CellRect grown = *above;
      ++grown.rows;
      next.push_back(grown);
      open.erase(above);
    } else {
      next.push_back({c, r, end - c, 1});
    }
    c = end;
  }
}

}  // namespace

TerminalGeometry terminal_geometry(int columns, int rows, PixelSize text_area, Scaling scaling) {
  TerminalGeometry g;
  g.columns = std::max(columns, 1);
  g.rows = std::max(rows, 1);
  if (text_area.width <= 0 || text_area.height <= 0) text_area = kAssumedTextArea;
  text_area = {std::min(text_area.width, kMaxTextAreaSide),
               std::min(text_area.height, kMaxTextAreaSide)};
  // Whole-number division drops leftover pixels: 522 over 24 rows gives 21. With more columns than
  // pixels it would give 0, and the divisions by the cell size rely on the minimum applied here.
  g.cell = {std::max(text_area.width / g.columns, kMinCellSide),
            std::max(text_area.height / g.rows, kMinCellSide)};
  // The last row is kept free: 24 rows of 21 pixels leave 483. A terminal of a single row still
  // counts as one usable row, so the height is never zero.
  const PixelSize usable{g.columns * g.cell.width, std::max(g.rows - 1, 1) * g.cell.height};
  const PixelSize largest = picture_size(kMaxPictureScale);
  const PixelSize bounded{std::min(usable.width, largest.width),
                          std::min(usable.height, largest.height)};
  PixelRect rect = picture_rect(bounded, scaling);
  // The rectangle was laid out inside the bounded area, so half of what the bound cut off is added
  // to centre it in the usable area.
  rect.x += (usable.width - bounded.width) / 2;
  rect.y += (usable.height - bounded.height) / 2;
  // Rounded down to a cell corner, x = 40 with 9-pixel cells becoming 36. Rounding up could push
  // the picture past the right edge or into the last row.
  rect.x -= rect.x % g.cell.width;
  rect.y -= rect.y % g.cell.height;
  g.picture = rect;
  return g;
}

bool shrinks_the_picture(PixelSize text_area) {
  if (text_area.width <= 0 || text_area.height <= 0) return false;
  return text_area.width < kAssumedTextArea.width || text_area.height < kAssumedTextArea.height;
}

std::vector<CellRect> changed_cells(const Display::PageBits& shown, const Display::PageBits& page,
                                    const ScaleMap& map, PixelSize cell) {
  std::vector<CellRect> done;
  const PixelRect& picture = map.rect();
  if (picture.width <= 0 || picture.height <= 0 || cell.width <= 0 || cell.height <= 0) {
    return done;
  }
  const RowSpan rows = changed_rows(shown, page);
  if (rows.first == rows.end) return done;

  const int cell_columns = (picture.width + cell.width - 1) / cell.width;
  const int cell_rows = (picture.height + cell.height - 1) / cell.height;
  const std::vector<Span> columns = cell_column_spans(map, cell_columns, cell.width);

  std::vector<CellRect> open;  // rectangles that may still grow downwards
  std::vector<CellRect> next;
  ChangedBefore prefix{};
  for (int r = 0; r < cell_rows; ++r) {
    const int y0 = r * cell.height;
    const int y1 = std::min(y0 + cell.height, picture.height) - 1;
    const int first = std::max(screen_row_of(y0, picture.height), rows.first);
    const int last = std::min(screen_row_of(y1, picture.height), rows.end - 1);
    next.clear();
    if (first <= last) {
      count_changed_columns(shown, page, first, last, prefix);
      add_changed_runs(r, columns, prefix, open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

void append_cells(const Display::PageBits& page, const ScaleMap& map,
                  const TerminalGeometry& geometry, const std::vector<CellRect>& cells,
                  SixelColours colours, std::string& out) {
  const int first_column = geometry.picture.x / geometry.cell.width;
  const int first_row = geometry.picture.y / geometry.cell.height;
  // Pieces are whole cells so that each can start at a cursor position: 9 by 21 pixel cells allow
  // 88 columns and 22 rows. A cell larger than the limit still goes out as one piece, as a step of
  // 0 would never end the loops.
  const int piece_columns = std::max(1, kMaxImage.width / geometry.cell.width);
  const int piece_rows = std::max(1, kMaxImage.height / geometry.cell.height);
  for (const CellRect& c : cells) {
    for (int r = c.row; r < c.row + c.rows; r += piece_rows) {
      for (int col = c.column; col < c.column + c.columns; col += piece_columns) {
        const int columns = std::min(piece_columns, c.column + c.columns - col);
        const int rows = std::min(piece_rows, c.row + c.rows - r);
        append_cursor_move(out, first_row + r, first_column + col);
        // Relative to the picture, while the cursor move above is relative to the terminal. At the
        // right and bottom edges the region may reach past the picture; append_sixel clips it.
        const PixelRect region{col * geometry.cell.width, r * geometry.cell.height,
                               columns * geometry.cell.width, rows * geometry.cell.height};
        append_sixel(page, map, region, colours, out);
      }
    }
  }
}

void append_whole_picture(const Display::PageBits& page, const ScaleMap& map,
                          const TerminalGeometry& geometry, SixelColours colours,
                          std::string& out) {
  const PixelRect& picture = map.rect();
  const CellRect all{0, 0, (picture.width + geometry.cell.width - 1) / geometry.cell.width,
                     (picture.height + geometry.cell.height - 1) / geometry.cell.height};
  append_cells(page, map, geometry, {all}, colours, out);
}

void append_status_row(std::string_view text, int columns, int rows, std::string& out) {
  if (rows < 1 || columns < 1) return;
  out += "\x1b[" + std::to_string(rows) + ";1H\x1b[2K";
  // Cut by characters, not bytes: a UTF-8 character cut in two ("▶▶ 32 ×", the ended note's
  // dash) would reach the terminal as a broken one, and the row would end short.
  std::size_t bytes = 0;
  for (int cell = 0; cell < columns - 1 && bytes < text.size(); ++cell) {
    bytes += first_character(text.substr(bytes)).bytes;
  }
  out += text.substr(0, bytes);
}

}  // namespace scr
