// The finished start-up picture: panel, strips, texts, map and airports.
#include <gtest/gtest.h>

#include "tests/flyboard/flyboard_harness.h"

namespace flyboard_test {
namespace {

class StartupPicture : public ::testing::Test {
 protected:
  void SetUp() override { h.program.start_up(); }
  Harness h;
};

TEST_F(StartupPicture, PanelLinesAndStrips) {
  for (int page = 0; page < 2; ++page) {
    for (int x = 480; x <= 639; ++x) {
      ASSERT_TRUE(h.pixel(page, x, 112)) << x;
      ASSERT_TRUE(h.pixel(page, x, 224)) << x;
      ASSERT_TRUE(h.pixel(page, x, 0)) << x;
      ASSERT_TRUE(h.pixel(page, x, 335)) << x;
      for (int y = 336; y <= 347; ++y) ASSERT_TRUE(h.pixel(page, x, y)) << x << "," << y;
    }
    for (int y = 0; y <= 335; ++y) {
      ASSERT_TRUE(h.pixel(page, 480, y)) << y;
      ASSERT_TRUE(h.pixel(page, 639, y)) << y;
      ASSERT_TRUE(h.pixel(page, 0, std::max(y, 21))) << y;  // map frame's left edge
      ASSERT_TRUE(h.pixel(page, 479, std::max(y, 21))) << y;
    }
    for (int x = 0; x <= 479; ++x) {
      ASSERT_TRUE(h.pixel(page, x, 335)) << x;
      for (int y = 336; y <= 347; ++y) ASSERT_TRUE(h.pixel(page, x, y)) << x << "," << y;
    }
    // Inside the compartments, away from the texts, the panel is dark.
    EXPECT_EQ(lit_in(h.page(page), 481, 113, 638, 125), 0);
    EXPECT_EQ(lit_in(h.page(page), 481, 1, 495, 111), 0);
  }
}

TEST_F(StartupPicture, RightStripNeverDrawn) {
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(lit_in(h.page(page), 640, 0, 719, 347), 0) << page;
  }
}

TEST_F(StartupPicture, PanelTextsInTheirCells) {
  struct Case {
    int row;
    std::string text;
  };
  const Case cases[] = {
      {18, "PG U/D   MENU BAR"}, {19, "CRS L/R  TURN L/R"}, {20, "CRS U/D  VELOCITY"},
      {21, "ENTER    SELECT "},  {23, "ALT Q    QUIT"},     {4, "    PUT ANY   "},
      {5, "INSTRUMENT HERE"},    {7, " <F2> TO QUIT "},
  };
  for (int page = 0; page < 2; ++page) {
    for (const Case& c : cases) {
      EXPECT_EQ(h.text_at(page, c.row, 63, static_cast<int>(c.text.size()) + 1), c.text + " ")
          << "row " << c.row;
      EXPECT_EQ(h.text_at(page, c.row, 62, 1), " ") << "row " << c.row;
    }
  }
  // The glyphs land in the cells: "INSTRUMENT HERE" has ink in rows y 56..69 from x 496.
  EXPECT_GT(lit_in(h.page(0), 496, 56, 615, 69), 0);
  EXPECT_EQ(lit_in(h.page(0), 481, 56, 495, 69), 0);
}

TEST_F(StartupPicture, CoastlineEndsAndWater) {
  // Both coastlines start at (30,146); 1 and 2 end on row 20, 3 runs from the frame's bottom
  // edge to the panel's border.
  for (Pixel p : {Pixel{30, 146}, Pixel{442, 335}, Pixel{480, 236}}) {
    EXPECT_TRUE(h.pixel(0, p.x, p.y)) << p.x << "," << p.y;
  }
  // On row 20 the ends of coastlines 1 and 2 meet the bottom of menu 5's outline, which is
  // placed with exclusive or: there the two lit pixels leave a dark one.
  for (int x = 384; x <= 479; ++x) {
    EXPECT_EQ(h.pixel(0, x, 20), x != 465 && x != 476) << x;
  }
  // The lake chain and the corner beyond coastline 3 are lit water.
  EXPECT_TRUE(h.pixel(0, 45, 135));
  EXPECT_TRUE(h.pixel(0, 478, 334));
  EXPECT_TRUE(h.pixel(0, 470, 325));
  // Land outside both fills stays dark: the lower left corner of the map.
  EXPECT_EQ(lit_in(h.page(0), 1, 250, 60, 334), 0);
}

TEST_F(StartupPicture, AirportsWithLabels) {
  struct Airport {
    int x, y, size;
    std::string name;
    int row, column;
  };
  const Airport airports[] = {
      {65, 100, 8, "YQT", 9, 8}, {371, 132, 10, "YOW", 11, 46}, {304, 213, 15, "YYZ", 17, 38}};
  for (const Airport& a : airports) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) EXPECT_TRUE(h.pixel(0, a.x + dx, a.y + dy)) << a.name;
    }
    EXPECT_EQ(h.text_at(0, a.row, a.column, 3), a.name);
    const int left = 8 * (a.column - 1), top = 14 * (a.row - 1);
    EXPECT_GT(lit_in(h.page(0), left, top, left + 23, top + 13), 0) << a.name;
    // Hexagon vertices right and left of the airport, ring at 4 * size to the right.
    EXPECT_TRUE(h.pixel(0, a.x + 10, a.y)) << a.name;
    EXPECT_TRUE(h.pixel(0, a.x - 10, a.y)) << a.name;
    EXPECT_TRUE(h.pixel(0, a.x + 4 * a.size, a.y)) << a.name;
    // The north needle: a bar from 3 * size to 4 * size above the airport.
    EXPECT_TRUE(h.pixel(0, a.x, a.y - 3 * a.size - 1)) << a.name;
  }
  EXPECT_FALSE(h.pixel(0, 0, 0));
}

TEST_F(StartupPicture, TablesAreReadToTheEnd) {
  EXPECT_EQ(h.program.state().table_reader.items_read(), 237u);
  EXPECT_EQ(h.program.state().table_reader.items_left(), 0u);
}

}  // namespace
}  // namespace flyboard_test
