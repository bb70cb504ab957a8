// The text picture as a terminal shows it, read back into cells: its place, the braille dots,
// the programs' words as characters, the colours, and only the changed cells sent.
#include "platform/terminal/text_picture.h"

#include <gtest/gtest.h>

#include <random>

#include "services/font.h"
#include "tests/platform_terminal/text_reader.h"

namespace scr {

void PrintTo(const TextLayout& l, std::ostream* os) {
  *os << l.columns << "x" << l.rows << " cells at " << l.column << "," << l.row;
}

namespace {

using testing_support::braille_dots;
using testing_support::TextReader;

constexpr TextColours kGreen{0x000000, 0x33FF66, true};

// `text` written into the page's text grid at `row`, `column` (from 0), dark on lit if `inverse`.
void write_text(Display::PageBits& page, int row, int column, std::string_view text,
                bool inverse = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& rows = kGlyphTable[static_cast<uint8_t>(text[i])];
    for (int y = 0; y < kCellHeight && row * kCellHeight + y < kHeight; ++y) {
      page[static_cast<std::size_t>(row * kCellHeight + y) * Display::kBytesPerRow + column + i] =
          static_cast<uint8_t>(inverse ? ~rows[y] : rows[y]);
    }
  }
}

void set_pixel(Display::PageBits& page, int x, int y) {
  page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
}

TextReader shown(const Display::PageBits& page, const TextLayout& layout, int columns, int rows,
                 TextColours colours = kGreen) {
  TextPicture picture(colours);
  picture.set_layout(layout);
  std::string out;
  picture.append(page, true, out);
  TextReader terminal(columns, rows);
  terminal.apply(out);
  return terminal;
}

TEST(TextPicture, LaidOutAtTheScreensAspectAboveTheLastRow) {
  struct Row {
    int columns, rows;
    PixelSize cell;
    TextLayout layout;
  };
  for (const Row& row : {
           // Cells twice as tall as wide (unknown, or said): 49 rows, 135 columns, centred.
           Row{160, 50, {0, 0}, {12, 0, 135, 49}},
           Row{160, 50, {9, 18}, {12, 0, 135, 49}},
           Row{80, 24, {0, 0}, {8, 0, 63, 23}},
           // Narrow: all the columns, centred down.
           Row{100, 80, {0, 0}, {0, 21, 100, 36}},
           // Square cells: half as many columns.
           Row{160, 50, {10, 10}, {46, 0, 68, 49}},
           Row{1, 1, {0, 0}, {0, 0, 1, 1}},
           // Never more than a dot a screen pixel (87 rows of 4 dots), centred.
           Row{65535, 65535, {0, 0}, {32647, 32723, 240, 87}},
           Row{400, 200, {0, 0}, {80, 56, 240, 87}},
       }) {
    SCOPED_TRACE(::testing::Message() << row.columns << "x" << row.rows);
    EXPECT_EQ(text_layout(row.columns, row.rows, row.cell), row.layout);
  }
}

// A single lit pixel lights the one dot over it (135 x 49 cells: 270 x 196 dots over 720 x 348).
TEST(TextPicture, APixelLightsTheDotOverIt) {
  const TextLayout layout = text_layout(160, 50, {});
  struct Case {
    int x, y;
    int column, row;  // the cell, in the terminal
    int dot_bit;
  };
  for (const Case& c : {
           Case{0, 0, 12, 0, 0x01},        // dot 1, top left
           Case{719, 347, 146, 48, 0x80},  // dot 8, bottom right
           Case{360, 174, 79, 24, 0x20},   // dot column 135 (a right one), dot row 98 (third)
           Case{3, 2, 12, 0, 0x10},        // dot column 1 (2.67 pixels each), dot row 1 (1.78)
       }) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Display::PageBits page{};
    set_pixel(page, c.x, c.y);
    const TextReader terminal = shown(page, layout, 160, 50);
    int lit_cells = 0;
    for (int r = 0; r < 50; ++r) {
      for (int col = 0; col < 160; ++col) {
        const int dots = braille_dots(terminal.at(col, r).character);
        ASSERT_GE(dots, 0) << col << "," << r;
        if (dots != 0) {
          ++lit_cells;
          EXPECT_EQ(col, c.column);
          EXPECT_EQ(r, c.row);
          EXPECT_EQ(dots, c.dot_bit);
        }
      }
    }
    EXPECT_EQ(lit_cells, 1);
  }
}

// Where the terminal's cells are as fine as the text grid, words come as their characters: lit
// on dark, and highlighted ones dark on lit, over the cells under them.
TEST(TextPicture, TheProgramsWordsReadAsCharacters) {
  Display::PageBits page{};
  write_text(page, 2, 5, "FLIGHT MENU");
  write_text(page, 0, 0, " FILE ", true);
  write_text(page, 24, 70, "ALT 9500");  // the last text row, cut to 12 pixel rows
  for (int x = 100; x < 700; ++x) set_pixel(page, x, 200);  // a line below the words
  const TextLayout layout = text_layout(160, 50, {});
  const TextReader terminal = shown(page, layout, 160, 50);
  const int lit = static_cast<int>(kGreen.lit_rgb), dark = static_cast<int>(kGreen.dark_rgb);

  // Text row 2 (pixel rows 28-41) is under cell rows 4 and 5; text column 5 (pixels from 40)
  // starts at picture column 7.
  EXPECT_EQ(terminal.text(4, 12 + 7, 11), "FLIGHT MENU");
  EXPECT_EQ(terminal.at(12 + 7, 4).foreground, lit);
  EXPECT_EQ(terminal.at(12 + 7, 4).background, dark);
  // The rest of the cells under the word show its background, not dots.
  EXPECT_EQ(terminal.text(5, 12 + 7, 16), std::string(16, ' '));
  EXPECT_EQ(terminal.text(0, 12, 6), " FILE ");
  EXPECT_EQ(terminal.at(13, 0).foreground, dark);
  EXPECT_EQ(terminal.at(13, 0).background, lit);
  // Pixel rows 336-347: cell rows 47 and 48.
  EXPECT_NE(terminal.text(47).find("ALT 9500"), std::string::npos) << terminal.text(47);
  // The line is dots.
  EXPECT_GT(braille_dots(terminal.at(60, 28).character), 0);
}

// Below a cell per text cell the words are dots like the rest.
TEST(TextPicture, ASmallTerminalShowsWordsAsDots) {
  Display::PageBits page{};
  write_text(page, 2, 5, "FLIGHT MENU");
  const TextLayout layout = text_layout(80, 24, {});
  const TextReader terminal = shown(page, layout, 80, 24);
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) EXPECT_GE(braille_dots(terminal.at(c, r).character), 0);
  }
  EXPECT_GT(braille_dots(terminal.at(layout.column + 4, 2).character), 0);
}

// What a change sends, over what was shown, shows what the whole new picture shows; and it is
// much less.
TEST(TextPicture, OnlyChangedCellsAreSent) {
  for (const bool true_colour : {true, false}) {
    SCOPED_TRACE(true_colour ? "24-bit" : "256-colour");
    const TextColours colours{0x000000, 0xFFB000, true_colour};
    Display::PageBits first{};
    std::mt19937 random(3);
    for (uint8_t& b : first) b = random() % 7 == 0 ? static_cast<uint8_t>(random()) : 0;
    write_text(first, 5, 10, "HEADING 270");
    Display::PageBits second = first;
    write_text(second, 5, 10, "HEADING 275");
    for (int x = 0; x < 720; ++x) set_pixel(second, x, 300);

    const TextLayout layout = text_layout(200, 60, {});
    TextPicture picture(colours);
    picture.set_layout(layout);
    std::string whole, change;
    picture.append(first, true, whole);
    picture.append(second, false, change);
    TextReader terminal(200, 60);
    terminal.apply(whole);
    terminal.apply(change);
    EXPECT_EQ(terminal.cells(), shown(second, layout, 200, 60, colours).cells());
    EXPECT_LT(change.size() * 4, whole.size());
    // The colours put back for the status row after.
    EXPECT_EQ(change.substr(change.size() - 4), "\x1b[0m");

    std::string none;
    picture.append(second, false, none);
    EXPECT_EQ(none, "");
  }
}

TEST(TextPicture, TwoHundredFiftySixColoursAreTheNearest) {
  struct Case {
    uint32_t rgb;
    int index;
  };
  for (const Case& c : {Case{0x000000, 16}, Case{0xFFFFFF, 231}, Case{0xFFB000, 214},
                        Case{0x33FF66, 83}, Case{0x808080, 244}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.rgb);
    const std::string sgr = text_colours(false, {0x000000, c.rgb, false});
    EXPECT_EQ(sgr, "\x1b[38;5;" + std::to_string(c.index) + ";48;5;16m");
  }
}

}  // namespace
}  // namespace scr
