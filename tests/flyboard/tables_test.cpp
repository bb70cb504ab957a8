// Reading the built-in tables and the pass counts of the airport's angle loops.
#include <gtest/gtest.h>

#include "flyboard/compass_rose.h"
#include "flyboard/map_tables.h"
#include "flyboard/table_reader.h"

namespace flyboard_test {
namespace {

using flyboard::TableReader;

// Follows the map data from text lines to the values that drawing needs. The reader hands out
// comma-separated items strictly in sequence, so the tables only make sense when read with the
// right types, order and counts. The remaining tests pin down the scaling of table points to the
// screen and the angles that the single-precision loops visit.
TEST(TableReader, ItemsAcrossLinesAndTablesWithBlanks) {
  // A line end closes an item just as a comma does, so the comma ending the first line leaves an
  // empty item behind it. The seven items are 40, 140.5, empty, -1, YOW, 7 and 0.9, and an eighth
  // read must throw.
  TableReader reader({" 40, 140.5,", " -1 ,  YOW ,7", "0.9"});
  EXPECT_EQ(reader.read_single(), 40.0f);
  EXPECT_EQ(reader.read_single(), 140.5f);
  EXPECT_EQ(reader.read_text(), "");  // the empty item before the line end
  EXPECT_EQ(reader.read_int16(), -1);
  EXPECT_EQ(reader.read_text(), "YOW");
  EXPECT_EQ(reader.read_int16(), 7);
  EXPECT_EQ(reader.read_single(), 0.9f);
  EXPECT_THROW(reader.read_single(), flyboard::TableError);
}

TEST(TableReader, TextWhereANumberBelongsIsAFault) {
  TableReader reader({"YQT,1x,"});
  EXPECT_THROW(reader.read_int16(), flyboard::TableError);
  EXPECT_THROW(reader.read_single(), flyboard::TableError);
  EXPECT_THROW(reader.read_single(), flyboard::TableError);  // empty item
}

TEST(MapTables, HoldExactlyTheItemsTheMapReads) {
  TableReader reader(flyboard::all_table_lines());
  // Two coordinates for each of 108 coastline points and seven items for each of three airports:
  // 216 + 21 = 237.
  EXPECT_EQ(reader.items_left(), 2u * (41 + 51 + 16) + 3u * 7);
  // The airports follow the coastlines, so the points have to be read past first.
  for (int i = 0; i < 2 * (41 + 51 + 16); ++i) reader.read_single();
  struct Airport {
    int16_t x, y, size, rotation, show_rose;
    std::string name;
    int16_t show_label;
  };
  const Airport expected[] = {{65, 100, 8, 6, 1, "YQT", 1},
                              {371, 132, 10, -1, 1, "YOW", 1},
                              {304, 213, 15, 13, 1, "YYZ", 1}};
  for (const Airport& a : expected) {
    EXPECT_EQ(reader.read_int16(), a.x);
    EXPECT_EQ(reader.read_int16(), a.y);
    EXPECT_EQ(reader.read_int16(), a.size);
    EXPECT_EQ(reader.read_int16(), a.rotation);
    EXPECT_EQ(reader.read_int16(), a.show_rose);
    EXPECT_EQ(reader.read_text(), a.name);
    EXPECT_EQ(reader.read_int16(), a.show_label);
  }
  EXPECT_EQ(reader.items_left(), 0u);
}

TEST(MapTables, CoastlineEndPointsInScreenPixels) {
  TableReader reader(flyboard::all_table_lines());
  auto screen_point = [&] {
    // The declarators are evaluated from left to right, so u takes the earlier item. A table point
    // (40, 140) becomes x 0.75 * 40 = 30 and y 0.9 * 140 + 20 = 146.
    const float u = reader.read_single(), v = reader.read_single();
    return std::pair{0.75f * u, 0.9f * v + 20.0f};
  };
  struct Line {
    int points;
    std::pair<float, float> first, last;
  };
  const Line lines[] = {
      {41, {30, 146}, {465, 20}}, {51, {30, 146}, {476.25f, 20}}, {16, {442.5f, 335}, {480, 236}}};
  for (const Line& line : lines) {
    std::pair<float, float> first = screen_point(), last = first;
    // The first point is already read, so points - 1 reads remain. One too many or too few would
    // shift every later coastline.
    for (int i = 1; i < line.points; ++i) last = screen_point();
    EXPECT_EQ(first, line.first);
    EXPECT_EQ(last, line.last);
  }
}

TEST(CompassRose, PassCountsOfTheSinglePrecisionLoops) {
  EXPECT_EQ(flyboard::for_each_angle(flyboard::hexagon_angles(), [](float) {}), 7);
  struct Case {
    int16_t size, rotation;
    int passes[4];
  };
  // Counts are compared per ring, because rounding in a summed float angle can add or drop the
  // last pass.
  const Case airports[] = {
      {8, 6, {5, 2, 13, 13}}, {10, -1, {5, 2, 13, 37}}, {15, 13, {5, 2, 13, 37}}};
  for (const Case& c : airports) {
    const auto rings = flyboard::rose_tick_rings(c.size, c.rotation);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(flyboard::for_each_angle(rings[i].angles, [](float) {}), c.passes[i])
          << "size " << c.size << " ring " << i;
    }
  }
}

TEST(CompassRose, NeedleStrokeAtNorthAndJustBefore) {
  const auto rings = flyboard::rose_tick_rings(8, 6);
  std::vector<float> angles;
  flyboard::for_each_angle(rings[1].angles, [&](float a) { angles.push_back(a); });
  ASSERT_EQ(angles.size(), 2u);
  // The rotation of 6 degrees is 12 * pi / 360, about 0.1047, which puts north at about 4.8171 and
  // the first stroke at 4.8071. Floats near 4.8 lie about 5e-7 apart, so the tolerance allows some
  // two steps of rounding.
  const float north = 3 * flyboard::kPi / 2 + 12 * flyboard::kPi / 360;
  EXPECT_NEAR(angles[0], north - 0.01f, 1e-6f);
  EXPECT_NEAR(angles[1], north, 1e-6f);
}

}  // namespace
}  // namespace flyboard_test
