// The text grid: glyph cells, the cursor rules (wrapping, the long-text check, the pending wrap
// at column 80, scrolling, row 25), per-page cursors and mirrors, locate and print_spaces.
#include "services/text_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>

#include "services/display.h"
#include "services/font.h"

namespace {

using scr::LineEnd;
constexpr std::array<uint8_t, 14> kBlankCell{};

class TextGridTest : public ::testing::Test {
 protected:
  // Eight pixels share a byte with the leftmost in the high bit: x 10 is byte 1, shifted right by
  // 5.
  bool lit(int page, int x, int y) const {
    return (display.bits(page)[static_cast<size_t>(y * scr::Display::kBytesPerRow + x / 8)] >>
            (7 - x % 8)) &
           1;
  }
  int lit_count(int page) const {
    int n = 0;
    for (uint8_t b : display.bits(page)) n += __builtin_popcount(b);
    return n;
  }
  // The 14 bytes of a cell as they are on the page (rows below the screen read as 0).
  std::array<uint8_t, 14> cell_bytes(int page, int row, int column) const {
    std::array<uint8_t, 14> out{};
    for (int i = 0; i < 14; ++i) {
      // Rows count from 1 and are 14 pixels high, so row 25 covers y 336 to 349 and its last two
      // lines fall below the screen. A cell is 8 pixels wide, so a column is one byte of the line.
      const int y = (row - 1) * 14 + i;
      if (y < scr::kHeight) {
        out[static_cast<size_t>(i)] =
            display.bits(page)[static_cast<size_t>(y * scr::Display::kBytesPerRow + column - 1)];
      }
    }
    return out;
  }
  std::string mirror_row(int page, int row) const {
    // A mirror row takes 81 characters, 80 cells and a line end, so row 2 starts at offset 81.
    return grid.mirror_text(page).substr(static_cast<size_t>((row - 1) * 81), 80);
  }
  std::pair<int, int> cursor() const { return {grid.row(), grid.column()}; }

  scr::Display display;
  scr::TextGrid grid{display};
};

TEST_F(TextGridTest, MenuTextLandsInItsCellsAndNowhereElse) {
  grid.locate(2, 2);
  grid.print_text("--MENU 01--", LineEnd::Stay);
  const std::string text = "--MENU 01--";
  int glyph_bits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(cell_bytes(0, 2, 2 + static_cast<int>(i)), scr::glyph(static_cast<uint8_t>(text[i])));
    for (uint8_t b : scr::glyph(static_cast<uint8_t>(text[i]))) glyph_bits += __builtin_popcount(b);
  }
  // Every lit pixel of the page lies inside x 8..95, y 14..27.
  EXPECT_EQ(lit_count(0), glyph_bits);
  // The page total already equals the glyphs' bits, so if taking away the pixels lit in this
  // rectangle leaves 0, none are lit elsewhere. Eleven characters from column 2 cover x 8 to 8 +
  // 88 - 1 = 95.
  for (int y = 14; y <= 27; ++y) {
    for (int x = 8; x <= 95; ++x) glyph_bits -= lit(0, x, y);
  }
  EXPECT_EQ(glyph_bits, 0);
  EXPECT_EQ(mirror_row(0, 2), " --MENU 01--" + std::string(68, ' '));
  EXPECT_EQ(cursor(), std::make_pair(2, 13));
  EXPECT_EQ(lit_count(1), 0);
}

TEST_F(TextGridTest, CharacterReplacesItsWholeCell) {
  // Starting from a fully lit page shows whether dark glyph pixels are written too; on a dark
  // page, merely adding the lit ones would pass.
  display.bits_for_writing(0).fill(0xFF);
  const uint64_t version = display.version(0);
  grid.locate(3, 10);
  grid.print_text("A", LineEnd::Stay);
  EXPECT_EQ(cell_bytes(0, 3, 10), scr::glyph('A'));
  // A glyph pixel is lit and a pixel the glyph leaves dark is dark.
  bool saw_dark = false, saw_lit = false;
  for (int i = 0; i < 14; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool in_glyph = (scr::glyph('A')[static_cast<size_t>(i)] >> (7 - bit)) & 1;
      EXPECT_EQ(lit(0, 72 + bit, 28 + i), in_glyph);
      (in_glyph ? saw_lit : saw_dark) = true;
    }
  }
  EXPECT_TRUE(saw_lit && saw_dark);
  // The cell covers x 72 to 79 and y 28 to 41; these are its neighbours left, right, above and
  // below, still lit from the fill.
  EXPECT_TRUE(lit(0, 71, 28) && lit(0, 80, 28) && lit(0, 72, 27) && lit(0, 72, 42));
  EXPECT_GT(display.version(0), version);
}

TEST_F(TextGridTest, Row25IsClippedAtTheScreenBottom) {
  grid.locate(25, 80);
  grid.print_text("W", LineEnd::Stay);
  std::array<uint8_t, 14> expected = scr::glyph('W');
  expected[12] = expected[13] = 0;
  EXPECT_EQ(cell_bytes(0, 25, 80), expected);
  EXPECT_EQ(grid.mirror_cell(0, 25, 80), 'W');
}

// Where a text lands: starting cell and the cursor afterwards; the text fills cells in reading
// order from the start.
struct PlacementCase {
  const char* name;
  int row, column;
  std::string text;
  LineEnd end;
  int first_row, first_column;
  int cursor_row, cursor_column;
};

TEST_F(TextGridTest, TextPlacementAndWrapping) {
  // From column 75 six cells are left, too few for seven letters, so the text moves to row 6; from
  // column 74 seven are left and the cursor stays at 80. A text of 85 fits no row: at column 1 it
  // starts where it is, elsewhere it moves first, and either way 80 go on one row and 5 on the
  // next, leaving column 6.
  const PlacementCase cases[] = {
      {"fits", 5, 10, "HELLO", LineEnd::Stay, 5, 10, 5, 15},
      {"fits, new line", 5, 10, "HELLO", LineEnd::NewLine, 5, 10, 6, 1},
      {"too long moves first", 5, 75, "ABCDEFG", LineEnd::Stay, 6, 1, 6, 8},
      {"exactly fits to column 80", 5, 74, "ABCDEFG", LineEnd::Stay, 5, 74, 5, 80},
      {"column 80 then new line advances once", 5, 74, "ABCDEFG", LineEnd::NewLine, 5, 74, 6, 1},
      {"longer than a row at column 1 wraps", 5, 1, std::string(85, 'x'), LineEnd::Stay, 5, 1, 6,
       6},
      {"longer than a row elsewhere", 5, 3, std::string(85, 'y'), LineEnd::Stay, 6, 1, 7, 6},
      {"empty text, new line", 5, 40, "", LineEnd::NewLine, 5, 40, 6, 1},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    display.bits_for_writing(0).fill(0);
    grid.clear_active();
    grid.locate(c.row, c.column);
    grid.print_text(c.text, c.end);
    int r = c.first_row, col = c.first_column;
    for (char ch : c.text) {
      EXPECT_EQ(grid.mirror_cell(0, r, col), ch) << r << "," << col;
      if (++col > 80) col = 1, ++r;
    }
    const std::string mirror = grid.mirror_text(0);
    // None of the texts contains a blank, so an equal count means no stray or leftover character
    // anywhere, such as a piece left on row 5 before a move.
    EXPECT_EQ(static_cast<size_t>(std::count_if(mirror.begin(), mirror.end(),
                                                [](char ch) { return ch != ' ' && ch != '\n'; })),
              c.text.size());
    EXPECT_EQ(cursor(), std::make_pair(c.cursor_row, c.cursor_column));
  }
}

TEST_F(TextGridTest, PendingWrapAtColumn80) {
  grid.locate(3, 80);
  grid.print_text("X", LineEnd::Stay);
  EXPECT_EQ(grid.mirror_cell(0, 3, 80), 'X');
  // The cursor has nowhere to go within the row, so it stays on the cell just written, and the
  // flag tells that the next character belongs to the next row.
  EXPECT_EQ(cursor(), std::make_pair(3, 80));
  EXPECT_TRUE(grid.wrap_pending());
  // No cells are left: even a one-character text starts on the next row.
  grid.print_text("Y", LineEnd::Stay);
  EXPECT_EQ(grid.mirror_cell(0, 4, 1), 'Y');
  EXPECT_EQ(cursor(), std::make_pair(4, 2));
  EXPECT_FALSE(grid.wrap_pending());

  // The character-level path wraps the same way, without any length check.
  grid.locate(7, 80);
  grid.put_char('P');
  grid.put_char('Q');
  EXPECT_EQ(grid.mirror_cell(0, 7, 80), 'P');
  EXPECT_EQ(grid.mirror_cell(0, 8, 1), 'Q');

  // locate clears a pending wrap.
  grid.locate(10, 80);
  grid.print_text("Z", LineEnd::Stay);
  // With the wrap still pending, K would go to the start of a following row instead of column 5.
  grid.locate(10, 5);
  grid.print_text("K", LineEnd::Stay);
  EXPECT_EQ(grid.mirror_cell(0, 10, 5), 'K');
  EXPECT_EQ(cursor(), std::make_pair(10, 6));
}

TEST_F(TextGridTest, PrintSpacesBlanksCellsWithoutTheLengthCheck) {
  struct Case {
    int n;
    int blanks;
  };
  // The count is taken modulo 80 and negative counts give nothing: 83 leaves 3, 80 leaves 0 and
  // INT_MAX, 2147483647, leaves 47.
  for (const Case& c : {Case{5, 5}, Case{0, 0}, Case{-3, 0}, Case{80, 0}, Case{83, 3},
                        Case{INT_MIN, 0}, Case{INT_MAX, INT_MAX % 80}}) {
    SCOPED_TRACE(c.n);
    grid.locate(1, 1);
    // Fills rows 1 and 2, so that each blank found later was made by print_spaces; the wrap left
    // pending after the 160th is dropped by locate.
    for (int i = 0; i < 160; ++i) grid.put_char('#');
    grid.locate(1, 79);
    grid.print_spaces(c.n);
    int blanks = 0;
    for (int r = 1; r <= 2; ++r) {
      for (int col = 1; col <= 80; ++col) blanks += grid.mirror_cell(0, r, col) == ' ';
    }
    EXPECT_EQ(blanks, c.blanks);
    // The blanks start at row 1, column 79 and run on into row 2.
    const int end = 79 + c.blanks;
    EXPECT_EQ(cursor(), c.blanks == 0 ? std::make_pair(1, 79)
                        : end <= 80   ? std::make_pair(1, end)
                                      : std::make_pair(2, end - 80));
    if (c.blanks >= 3) {
      EXPECT_EQ(cell_bytes(0, 2, 1), kBlankCell);
    }
  }
}

TEST_F(TextGridTest, NewLineFromRow24ScrollsRows1To24) {
  for (int r = 1; r <= 24; ++r) {
    grid.locate(r, 1);
    // Each row gets its own letter, A to X, so a shifted row can be recognised. A full row leaves
    // the wrap pending, so filling row 24 does not scroll yet.
    grid.print_text(std::string(80, static_cast<char>('A' + r - 1)), LineEnd::Stay);
  }
  grid.locate(25, 1);
  grid.print_text("ROW25", LineEnd::Stay);
  // Graphics right of the text area (x 640..719) stay where they are.
  display.bits_for_writing(0)[static_cast<size_t>(30 * scr::Display::kBytesPerRow + 85)] = 0x5A;
  const auto row25 = cell_bytes(0, 25, 1);

  grid.locate(24, 30);
  grid.print_text("", LineEnd::NewLine);

  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  for (int r = 1; r <= 23; ++r) {
    // Row r now has the letter of row r + 1: row 1 shows B and row 23 shows X.
    EXPECT_EQ(mirror_row(0, r), std::string(80, static_cast<char>('A' + r)));
    EXPECT_EQ(cell_bytes(0, r, 1), scr::glyph(static_cast<uint8_t>('A' + r)));
    EXPECT_EQ(cell_bytes(0, r, 80), scr::glyph(static_cast<uint8_t>('A' + r)));
  }
  EXPECT_EQ(mirror_row(0, 24), std::string(80, ' '));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(cell_bytes(0, 24, col), kBlankCell);
  EXPECT_EQ(mirror_row(0, 25), "ROW25" + std::string(75, ' '));
  EXPECT_EQ(cell_bytes(0, 25, 1), row25);
  EXPECT_EQ(display.bits(0)[static_cast<size_t>(30 * scr::Display::kBytesPerRow + 85)], 0x5A);
}

TEST_F(TextGridTest, Row25NeverScrollsButANewLineFromItScrollsTheArea) {
  grid.locate(1, 1);
  grid.print_text("TOP", LineEnd::Stay);
  grid.locate(2, 1);
  grid.print_text("SECOND", LineEnd::Stay);
  grid.locate(25, 1);
  grid.print_text("BOTTOM", LineEnd::NewLine);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  EXPECT_EQ(mirror_row(0, 1).substr(0, 6), "SECOND");
  EXPECT_EQ(mirror_row(0, 25).substr(0, 6), "BOTTOM");

  // A character past column 80 on row 24 scrolls and continues at row 24, column 1.
  grid.locate(24, 80);
  grid.print_text("M", LineEnd::Stay);
  // M left a wrap pending on the last scrolling row, so N first scrolls, taking M to row 23, and
  // then is written.
  grid.put_char('N');
  EXPECT_EQ(mirror_row(0, 23).substr(79), "M");
  EXPECT_EQ(grid.mirror_cell(0, 24, 1), 'N');
  EXPECT_EQ(cursor(), std::make_pair(24, 2));
}

TEST_F(TextGridTest, EachPageKeepsItsOwnCursorAndMirror) {
  grid.locate(5, 5);
  grid.print_text("PAGE0", LineEnd::Stay);
  display.set_pages(1, std::nullopt);
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  grid.print_text("ONE", LineEnd::Stay);
  EXPECT_EQ(mirror_row(1, 1).substr(0, 3), "ONE");
  EXPECT_EQ(mirror_row(0, 1), std::string(80, ' '));
  EXPECT_EQ(cell_bytes(1, 1, 1), scr::glyph('O'));
  EXPECT_EQ(cell_bytes(0, 1, 1), kBlankCell);

  display.set_pages(0, std::nullopt);
  EXPECT_EQ(cursor(), std::make_pair(5, 10));

  // Copying a page copies its characters, never its cursor.
  grid.copy_page(0, 1);
  EXPECT_EQ(grid.mirror_text(1), grid.mirror_text(0));
  display.set_pages(1, std::nullopt);
  EXPECT_EQ(cursor(), std::make_pair(1, 4));

  // Clearing the active page homes its cursor and blanks its mirror only.
  grid.clear_active();
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  // Row 5 of page 1 held PAGE0 from the copy, so a blank row here shows that the clear took
  // effect.
  EXPECT_EQ(mirror_row(1, 5), std::string(80, ' '));
  EXPECT_EQ(mirror_row(0, 5).substr(4, 5), "PAGE0");
}

TEST_F(TextGridTest, LocateOutsideTheGridFailsAndKeepsTheCursor) {
  // A position away from home, so that a cursor reset by a failed call would be noticed.
  grid.locate(7, 9);
  for (auto [row, column] :
       {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}, {INT_MIN, 1}, {1, INT_MAX}}) {
    try {
      grid.locate(row, column);
      ADD_FAILURE() << row << "," << column << " accepted";
    } catch (const scr::IllegalFunctionCall& e) {
      EXPECT_EQ(e.place(), "locate");
    }
    EXPECT_EQ(cursor(), std::make_pair(7, 9));
  }
  grid.locate(25, 80);
  EXPECT_EQ(cursor(), std::make_pair(25, 80));
  grid.locate(1, 1);
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(TextGridTest, MirrorTextIs25LinesOf80) {
  grid.locate(1, 1);
  grid.print_text("A\x07", LineEnd::Stay);  // a control code shows as a blank cell
  grid.locate(25, 78);
  grid.print_text("END", LineEnd::Stay);
  const std::string text = grid.mirror_text(0);
  // Stops the test here on a wrong size, because the lines below index into the text.
  ASSERT_EQ(text.size(), 25u * 81u);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(text[static_cast<size_t>(r * 81 + 80)], '\n');
  EXPECT_EQ(text.substr(0, 3), "A  ");
  // Row 25 starts at 24 * 81 = 1944 and column 78 is 77 further; the last row ends with a line end
  // too.
  EXPECT_EQ(text.substr(24 * 81 + 77, 4), "END\n");
}

}  // namespace
