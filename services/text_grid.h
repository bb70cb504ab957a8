// The 80 x 25 text grid drawn over the graphics pages, with a cursor per page and a mirror of
// the characters last written into each cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/display.h"
#include "services/types.h"

namespace scr {

class TextGrid {
 public:
  explicit TextGrid(Display& display);

  // clear_screen: cursor of the active page to row 1, column 1; its mirror blank.
  void clear_active();
  // Rows 1..25, columns 1..80; anything else fails with "Illegal function call".
  void locate(int row, int column);
  void print_text(std::string_view text, LineEnd end);
  // n below 0 counts as 0; n is taken modulo 80.
  void print_spaces(int n);
  // Cursor to column 1 of the next row, scrolling rows 1..24 when it leaves row 24.
  void new_line();
  // Writes one character at the cursor and moves on (wrapping), with no line-length check.
  void put_char(char ch);
  // Writes one character into a cell without moving the cursor.
  void put_char_at(int row, int column, char ch);
  // The mirror follows the pixels when a whole page is copied.
  void copy_page(int source, int destination);

  int row() const;     // of the active page, 1..25
  int column() const;  // of the active page, 1..80
  // True after a character went into column 80: column() still says 80, the next character
  // goes to column 1 of the next row.
  bool wrap_pending() const;
  void set_cursor(int row, int column);  // unchecked rows/columns are clamped into the grid

  char mirror_cell(int page, int row, int column) const;
  // 25 lines of exactly 80 characters, each ending in '\n'.
  std::string mirror_text(int page) const;

 private:
  struct Cursor {
    int row = 1, column = 1;
    // Set after a character went into column 80: the next character starts the next row.
    bool wrap_pending = false;
  };
  using Mirror = std::array<char, kColumns * kRows>;

  Cursor& cursor() { return cursor_[display_.active_page() & 1]; }
  const Cursor& cursor() const { return cursor_[display_.active_page() & 1]; }
  Mirror& mirror() { return mirror_[display_.active_page() & 1]; }
  void draw_cell(int row, int column, char ch);
  void draw_run(int row, int column, std::string_view text);
  void scroll_up();

  Display& display_;
  std::array<Cursor, 2> cursor_{};
  std::array<Mirror, 2> mirror_{};
};

}  // namespace scr
