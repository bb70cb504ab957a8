#include "services/text_grid.h"

#include <algorithm>
#include <cstring>

#include "services/font.h"

namespace scr {

namespace {

// Rows 1..24 scroll; row 25 is reached only by locate and stays put.
constexpr int kScrollRows = 24;
// Text covers the first 80 bytes of each pixel row (x 0..639); x 640..719 never scrolls.
constexpr int kTextBytes = kColumns;

int index_of(int row, int column) {
  return (row - 1) * kColumns + (column - 1);
}

bool on_grid(int row, int column) {
  return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

}  // namespace

TextGrid::TextGrid(Display& display) : display_(display) {
  for (Mirror& m : mirror_) m.fill(' ');
}

void TextGrid::clear_active() {
  cursor() = Cursor{};
  mirror().fill(' ');
}

void TextGrid::locate(int row, int column) {
  if (!on_grid(row, column)) throw IllegalFunctionCall("locate");
  cursor() = Cursor{row, column, false};
}

void TextGrid::print_text(std::string_view text, LineEnd end) {
  const Cursor& c = cursor();
  const std::size_t cells_left =
      c.wrap_pending ? 0 : static_cast<std::size_t>(kColumns - c.column + 1);
  // A text that does not fit the rest of the line starts on a fresh line, unless the line is
  // still empty (then it wraps wherever it must).
  if (text.size() > cells_left && (c.column != 1 || c.wrap_pending)) new_line();
  const Cursor& now = cursor();
  if (!now.wrap_pending && !text.empty() &&
      text.size() <= static_cast<std::size_t>(kColumns - now.column + 1)) {
    draw_run(now.row, now.column, text);
  } else {
    for (const char ch : text) put_char(ch);
  }
  if (end == LineEnd::NewLine) new_line();
}

void TextGrid::print_spaces(int n) {
  const int count = std::max(n, 0) % kColumns;
  for (int i = 0; i < count; ++i) put_char(' ');
}

void TextGrid::new_line() {
  Cursor& c = cursor();
  c.wrap_pending = false;
  c.column = 1;
  if (c.row < kScrollRows) {
    ++c.row;
  } else {
    // From row 24, and also from row 25, the scrolling area moves up and the cursor lands on
    // the freshly blanked row 24.
    scroll_up();
    c.row = kScrollRows;
  }
}

void TextGrid::put_char(char ch) {
  Cursor& c = cursor();
  if (c.wrap_pending) new_line();
  draw_cell(c.row, c.column, ch);
  if (c.column == kColumns) {
    c.wrap_pending = true;
  } else {
    ++c.column;
  }
}

void TextGrid::put_char_at(int row, int column, char ch) {
  if (on_grid(row, column)) draw_cell(row, column, ch);
}

void TextGrid::copy_page(int source, int destination) {
  if ((source != 0 && source != 1) || (destination != 0 && destination != 1)) {
    throw IllegalFunctionCall("copy_page");
  }
  // Each page keeps its own cursor; only the characters follow the pixels.
  if (source != destination) mirror_[destination] = mirror_[source];
}

int TextGrid::row() const {
  return cursor().row;
}

int TextGrid::column() const {
  return cursor().column;
}

bool TextGrid::wrap_pending() const {
  return cursor().wrap_pending;
}

void TextGrid::set_cursor(int row, int column) {
  cursor() = Cursor{std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns), false};
}

char TextGrid::mirror_cell(int page, int row, int column) const {
  if (!on_grid(row, column)) return ' ';
  return mirror_[page & 1][index_of(row, column)];
}

std::string TextGrid::mirror_text(int page) const {
  std::string text;
  text.reserve((kColumns + 1) * kRows);
  const Mirror& m = mirror_[page & 1];
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const char ch = m[row * kColumns + column];
      // Control codes show as blank cells; keeping them out keeps every line 80 wide.
      text += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    }
    text += '\n';
  }
  return text;
}

void TextGrid::draw_cell(int row, int column, char ch) {
  const int page = display_.active_page();
  Display::PageBits& bits = display_.bits_for_writing(page);
  const std::array<uint8_t, 14>& g = kGlyphTable[static_cast<uint8_t>(ch)];
  const int top = (row - 1) * kCellHeight;
  for (int i = 0; i < kCellHeight && top + i < kHeight; ++i) {
    bits[static_cast<std::size_t>((top + i) * Display::kBytesPerRow + (column - 1))] = g[i];
  }
  mirror()[index_of(row, column)] = ch;
  display_.touch(page);
}

// The characters of a text that fits the rest of its row, with one address per row.
void TextGrid::draw_run(int row, int column, std::string_view text) {
  const int page = display_.active_page();
  uint8_t* const cell = display_.bits_for_writing(page).data() +
                        (row - 1) * kCellHeight * Display::kBytesPerRow + (column - 1);
  const int rows = std::min(kCellHeight, kHeight - (row - 1) * kCellHeight);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::array<uint8_t, 14>& g = kGlyphTable[static_cast<uint8_t>(text[i])];
    uint8_t* p = cell + i;
    if (rows == kCellHeight) {
      for (int r = 0; r < kCellHeight; ++r) p[r * Display::kBytesPerRow] = g[r];
    } else {
      for (int r = 0; r < rows; ++r) p[r * Display::kBytesPerRow] = g[r];
    }
  }
  std::memcpy(mirror().data() + index_of(row, column), text.data(), text.size());
  Cursor& c = cursor();
  c.column = column + static_cast<int>(text.size());
  if (c.column > kColumns) {
    c.column = kColumns;
    c.wrap_pending = true;
  }
  display_.touch(page);
}

void TextGrid::scroll_up() {
  const int page = display_.active_page();
  Display::PageBits& bits = display_.bits_for_writing(page);
  constexpr int kLastPixelRow = kScrollRows * kCellHeight;  // first pixel row below row 24
  for (int y = 0; y + kCellHeight < kLastPixelRow; ++y) {
    std::memcpy(&bits[static_cast<std::size_t>(y * Display::kBytesPerRow)],
                &bits[static_cast<std::size_t>((y + kCellHeight) * Display::kBytesPerRow)],
                kTextBytes);
  }
  for (int y = kLastPixelRow - kCellHeight; y < kLastPixelRow; ++y) {
    std::memset(&bits[static_cast<std::size_t>(y * Display::kBytesPerRow)], 0, kTextBytes);
  }
  Mirror& m = mirror();
  std::copy(m.begin() + kColumns, m.begin() + kScrollRows * kColumns, m.begin());
  std::fill(m.begin() + (kScrollRows - 1) * kColumns, m.begin() + kScrollRows * kColumns, ' ');
  display_.touch(page);
}

}  // namespace scr
