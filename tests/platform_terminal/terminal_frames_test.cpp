// Where the picture goes in the terminal, and the changed cells sent after the first frame.
#include "platform/terminal/terminal_frames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/platform_terminal/terminal_picture.h"

namespace scr {

void PrintTo(const CellRect& r, std::ostream* os) {
  *os << r.columns << "x" << r.rows << " cells at " << r.column << "," << r.row;
}

namespace {

using testing_support::expected_picture;
using testing_support::IndexImage;
using testing_support::TerminalPicture;

TEST(TerminalGeometry, LargestWholeScaleAboveTheLastRowElseFitted) {
  struct Row {
    int columns, rows;
    PixelSize text_area;
    PixelSize cell;
    PixelRect picture;
  };
  for (const Row& row : {
           // 2 x 3 fits: centred, moved up and left onto a cell corner.
           Row{100, 50, {1600, 1150}, {16, 23}, {80, 23, 1440, 1044}},
           // 4 x 6 fits.
           Row{300, 100, {3000, 2200}, {10, 22}, {60, 44, 2880, 2088}},
           // xterm's 200 x 70 cells of 6 x 13: fitted into 1200 x 897.
           Row{200, 70, {1204, 914}, {6, 13}, {0, 13, 1200, 870}},
           // Size unknown: 720 x 522 assumed.
           Row{80, 24, {0, 0}, {9, 21}, {27, 0, 666, 483}},
       }) {
    SCOPED_TRACE(::testing::Message() << row.columns << "x" << row.rows);
    const TerminalGeometry g = terminal_geometry(row.columns, row.rows, row.text_area);
    EXPECT_EQ(g.cell, row.cell);
    EXPECT_EQ(g.picture, row.picture);
    EXPECT_LE(g.picture.y + g.picture.height, (row.rows - 1) * g.cell.height);
  }
}

TEST(TerminalGeometry, FitScalingFillsTheTextArea) {
  // 2 x 3 fits, but fit scaling takes all the 49 rows above the last (1127 pixels): 1554 wide,
  // centred and moved left onto a cell corner.
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150}, Scaling::Fit);
  EXPECT_EQ(g.picture, (PixelRect{16, 0, 1554, 1127}));
}

TEST(TerminalGeometry, DegenerateSizesStillGiveAPicture) {
  for (const TerminalGeometry& g :
       {terminal_geometry(0, 0, {0, 0}), terminal_geometry(1, 1, {1, 1}),
        terminal_geometry(65535, 65535, {65535, 65535})}) {
    EXPECT_GE(g.cell.width, 1);
    EXPECT_GE(g.cell.height, 1);
    EXPECT_GE(g.picture.width, 1);
    EXPECT_GE(g.picture.height, 1);
  }
}

// Below 720 x 522 pixels either way the picture is shrunk, and the last row says so.
TEST(TerminalGeometry, ATextAreaBelowTheAssumedSizeShrinksThePicture) {
  struct Row {
    PixelSize text_area;
    bool shrinks;
  };
  for (const Row& row :
       {Row{{719, 522}, true}, Row{{720, 521}, true}, Row{{640, 384}, true}, Row{{720, 522}, false},
        Row{{1600, 1150}, false}, Row{{0, 0}, false}, Row{{300, 0}, false}}) {
    EXPECT_EQ(shrinks_the_picture(row.text_area), row.shrinks)
        << row.text_area.width << " x " << row.text_area.height;
  }
}

// A terminal that says its text area is a million pixels each way gets no larger picture than
// --scale 8 makes (5760 x 4176), in cells of a text area of at most 16,384 pixels each way.
TEST(TerminalGeometry, ATerminalsWordAboutItsSizeIsBounded) {
  for (const Scaling scaling : {Scaling::Integer, Scaling::Fit}) {
    for (const PixelSize said :
         {PixelSize{1'000'000, 1'000'000}, PixelSize{16384, 16384}, PixelSize{1'000'000, 9000}}) {
      SCOPED_TRACE(::testing::Message() << said.width << " x " << said.height);
      const TerminalGeometry g = terminal_geometry(80, 24, said, scaling);
      EXPECT_LE(g.cell.width, 16384 / 80);
      EXPECT_LE(g.cell.height, 16384 / 24);
      EXPECT_LE(g.picture.width, 5760);
      EXPECT_LE(g.picture.height, 4176);
      EXPECT_NEAR(static_cast<double>(g.picture.width) / g.picture.height, 720.0 / 522.0, 0.01);
      // Still within the rows above the last, on a cell corner.
      EXPECT_EQ(g.picture.x % g.cell.width, 0);
      EXPECT_EQ(g.picture.y % g.cell.height, 0);
      EXPECT_LE(g.picture.x + g.picture.width, 80 * g.cell.width);
      EXPECT_LE(g.picture.y + g.picture.height, 23 * g.cell.height);
    }
  }
  // The largest whole scale there is 4 x 6.
  EXPECT_EQ(terminal_geometry(80, 24, {1'000'000, 1'000'000}).picture.width, 5760);
}

Display::PageBits random_page(unsigned seed) {
  Display::PageBits page{};
  std::mt19937 random(seed);
  for (uint8_t& b : page) b = static_cast<uint8_t>(random());
  return page;
}

void set_pixel(Display::PageBits& page, int x, int y) {
  page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] ^=
      static_cast<uint8_t>(0x80 >> (x % 8));
}

TEST(TerminalFrames, NoCellsForTheSamePicture) {
  const Display::PageBits page = random_page(1);
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  EXPECT_TRUE(changed_cells(page, page, map, {10, 20}).empty());
}

TEST(TerminalFrames, OnePixelIsTheCellsShowingIt) {
  const Display::PageBits before = random_page(2);
  Display::PageBits after = before;
  set_pixel(after, 100, 50);  // shown at 200..201 x 150..152: in cell column 20, row 7
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  EXPECT_EQ(changed_cells(before, after, map, {10, 20}), (std::vector<CellRect>{{20, 7, 1, 1}}));
  // Across a cell corner: four cells as one rectangle.
  after = before;
  set_pixel(after, 99, 46);  // shown at 198..199 x 138..140 of cells 9 wide and 7 high
  EXPECT_EQ(changed_cells(before, after, map, {9, 7}), (std::vector<CellRect>{{22, 19, 1, 2}}));
}

TEST(TerminalFrames, DistantChangesAreSeparateRectangles) {
  const Display::PageBits before = random_page(3);
  Display::PageBits after = before;
  for (int y = 100; y < 110; ++y) set_pixel(after, 50, y);  // a column of cells
  set_pixel(after, 600, 10);
  const ScaleMap map(PixelRect{0, 0, 1440, 1044});
  const std::vector<CellRect> cells = changed_cells(before, after, map, {16, 24});
  EXPECT_EQ(cells.size(), 2u);
  int area = 0;
  for (const CellRect& c : cells) area += c.columns * c.rows;
  EXPECT_LE(area, 1 + 3);  // 30 picture rows fall on two or three rows of cells
}

// After the whole first frame and the changed cells of the next, the terminal shows the next.
TEST(TerminalFrames, ChangedCellsBringTheTerminalToTheNewPicture) {
  struct Row {
    int columns, rows;
    PixelSize text_area;
  };
  for (const Row& row :
       {Row{100, 50, {1600, 1150}}, Row{200, 70, {1204, 914}}, Row{133, 41, {1203, 902}}}) {
    SCOPED_TRACE(::testing::Message() << row.columns << "x" << row.rows);
    const TerminalGeometry g = terminal_geometry(row.columns, row.rows, row.text_area);
    const ScaleMap map(g.picture);
    const Display::PageBits before = random_page(4);
    Display::PageBits after = before;
    std::mt19937 random(5);
    for (int i = 0; i < 40; ++i) set_pixel(after, random() % kWidth, random() % kHeight);
    for (int x = 0; x < kWidth; ++x) set_pixel(after, x, kHeight - 1);  // the bottom row

    TerminalPicture terminal(row.text_area, g.cell);
    std::string out;
    append_whole_picture(before, map, g, {}, out);
    terminal.apply(out);
    ASSERT_EQ(terminal.crop(g.picture).pixels, expected_picture(before, map).pixels);

    out.clear();
    const std::vector<CellRect> cells = changed_cells(before, after, map, g.cell);
    append_cells(after, map, g, cells, {}, out);
    EXPECT_GT(terminal.apply(out), 1);
    EXPECT_EQ(terminal.crop(g.picture).pixels, expected_picture(after, map).pixels);
  }
}

TEST(TerminalFrames, LargeImagesAreCutIntoPiecesXtermShows) {
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const ScaleMap map(g.picture);
  std::string out;
  append_whole_picture(random_page(6), map, g, {}, out);
  for (const std::string& image : testing_support::sixel_images(out)) {
    const IndexImage decoded = testing_support::decode_sixel(image);
    EXPECT_LE(decoded.width, 800);
    EXPECT_LE(decoded.height, 480);
  }
}

// The status row is cut short of its last cell by characters: the rates' triangles and the
// ended note's dash are several bytes each, and cut by bytes they left a broken character.
TEST(TerminalFrames, TheStatusRowIsCutBetweenCharacters) {
  struct Case {
    std::string text;
    int columns;
    std::string shown;
  };
  const std::string rate = "\xE2\x96\xB6\xE2\x96\xB6 32 \xC3\x97";  // ▶▶ 32 ×
  for (const Case& c :
       {Case{rate, 80, rate}, Case{rate, 3, "\xE2\x96\xB6\xE2\x96\xB6"},
        Case{rate, 2, "\xE2\x96\xB6"}, Case{"paused", 4, "pau"}, Case{rate, 1, ""}}) {
    std::string out;
    append_status_row(c.text, c.columns, 25, out);
    EXPECT_EQ(out, "\x1b[25;1H\x1b[2K" + c.shown) << c.columns;
  }
}

}  // namespace
}  // namespace scr
