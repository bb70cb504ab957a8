// The motion loop: the first drawing, the bounds, the marks and ring, and where runs end.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "tests/wayplot5/plot_harness.h"

namespace wayplot5::testing_support {
namespace {

// The nine distinct pixels of the cross centred on (x, y).
std::vector<std::pair<int, int>> cross_pixels(int x, int y) {
  return {{x, y - 4}, {x, y - 2}, {x - 2, y}, {x - 4, y}, {x + 2, y},
          {x, y},     {x + 4, y}, {x, y + 2}, {x, y + 4}};
}

TEST(Wayplot5Motion, FirstDrawingIsOneStepFromTheStartBeforeAnyMark) {
  bool checked_first = false, checked_second = false;
  ScriptBuilder script;
  script.wait(10).check([&](scr::Services& s) {
    // In the pause of the first pass: the cross is drawn, the marks not yet.
    checked_first = true;
    for (auto [x, y] : cross_pixels(102, 102)) EXPECT_TRUE(lit(s, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{101, 102}, {103, 102}, {102, 101}, {102, 103}, {105, 102}})
      EXPECT_FALSE(lit(s, x, y)) << x << "," << y;
    EXPECT_FALSE(lit(s, 100, 100));
    EXPECT_FALSE(lit(s, 321, 240));
  });
  // In the pause of the second pass the marks of the first pass are there.
  script.wait(25).check([&](scr::Services& s) {
    checked_second = true;
    EXPECT_TRUE(lit(s, 100, 100));
    EXPECT_TRUE(lit(s, 321, 240));
    EXPECT_TRUE(lit(s, 106, 102));
  });
  PlotRun run(script.build(), 0.1);
  float x_after_first_move = 0;
  EXPECT_EQ(run.run_body([&] {
    run.program().start_up();
    run.program().plot_pass();
    x_after_first_move = run.state().plot_x;
    for (;;) run.program().plot_pass();
  }),
            0);
  EXPECT_TRUE(checked_first);
  EXPECT_TRUE(checked_second);
  EXPECT_EQ(x_after_first_move, 102.0f + run.state().plot_step_x);
  EXPECT_GT(x_after_first_move, 102.0f);
}

// What a pass must leave behind: the readout, the marks and the ring, and nothing else.
const scr::Display::PageBits& fixed_picture() {
  static const scr::Display::PageBits picture = [] {
    PlotRun run;
    run.run_body([&] {
      run.program().start_up();
      run.program().draw_marks();
    });
    return run.services().display().bits(0);
  }();
  return picture;
}

int lit_below_readout(const scr::Display::PageBits& bits) {
  int count = 0;
  for (std::size_t i = 14 * scr::Display::kBytesPerRow; i < bits.size(); ++i)
    count += std::popcount(bits[i]);
  return count;
}

TEST(Wayplot5Marks, AreTheSixteenLinesAndTheRing) {
  PlotRun run;
  ASSERT_EQ(run.run_body([&] {
    run.program().start_up();
    run.program().draw_marks();
  }),
            0);
  const scr::Services& s = run.services();
  for (int x = 100; x <= 150; ++x) {
    EXPECT_TRUE(lit(s, x, 100) && lit(s, x, 103)) << x;
    EXPECT_FALSE(lit(s, x, 101) && x != 100 && x != 150) << x;
  }
  for (int y = 100; y <= 103; ++y) EXPECT_TRUE(lit(s, 100, y) && lit(s, 150, y)) << y;
  for (int left : {120, 128}) {
    for (int y = 106; y <= 108; ++y) {
      for (int x = left; x <= left + 2; ++x) {
        const bool centre = x == left + 1 && y == 107;
        EXPECT_EQ(lit(s, x, y), !centre) << x << "," << y;
      }
    }
  }
  // The two long sides of the slanted mark are exact diagonals, rising to the right.
  for (int i = 0; i <= 20; ++i) {
    EXPECT_TRUE(lit(s, 600 + i, 300 - i)) << i;
    EXPECT_TRUE(lit(s, 602 + i, 301 - i)) << i;
  }
  for (auto [x, y] : {std::pair{321, 240},
                      {323, 240},
                      {320, 242},
                      {321, 244},
                      {323, 244},
                      {325, 242},
                      {324, 242}})
    EXPECT_TRUE(lit(s, x, y)) << x << "," << y;
  EXPECT_FALSE(lit(s, 322, 242));
  // Start mark 106, squares 2 x 8, ring 7, slanted mark 21 + 21 + 1 + 1 (shared ends).
  EXPECT_EQ(lit_below_readout(s.display().bits(0)), 106 + 16 + 7 + 44);
}

TEST(Wayplot5Marks, AreWholeAfterAPassWhereverTheCrossStands) {
  struct Case {
    float x, y;
  };
  // On and around every mark and the ring, plus the open plot and the clipped bottom.
  const Case cases[] = {{102, 102}, {150, 102}, {125, 103}, {121, 107},
                        {129, 107}, {100, 100}, {322, 242}, {320, 240},
                        {611, 290}, {621, 281}, {400, 200}, {639.4f, 349.4f}};
  for (const Case& c : cases) {
    PlotRun run;
    ASSERT_EQ(run.run_body([&] {
      run.program().start_up();
      run.state().cruising_speed = 0;
      run.program().compute_plot_steps();
      run.state().plot_x = c.x;
      run.state().plot_y = c.y;
      run.program().plot_pass();
      run.program().plot_pass();
    }),
              0);
    EXPECT_TRUE(run.services().display().bits(0) == fixed_picture()) << c.x << "," << c.y;
  }
}

TEST(Wayplot5Marks, AreWholeAfterEveryPassWhileTheCrossRunsOverThem) {
  // One pixel a pass to the right through the start mark, then down through the squares.
  PlotRun run;
  int passes_checked = 0;
  ASSERT_EQ(run.run_body([&] {
    run.program().start_up();
    run.state().cruising_speed = 60;
    run.program().compute_plot_steps();
    run.state().plot_x = 95;
    for (int i = 0; i < 60; ++i) {
      run.program().plot_pass();
      ASSERT_TRUE(run.services().display().bits(0) == fixed_picture()) << run.state().plot_x;
      ++passes_checked;
    }
    run.state().course = 180;
    run.program().compute_plot_steps();
    run.state().plot_x = 121;
    run.state().plot_y = 98;
    for (int i = 0; i < 16; ++i) {
      run.program().plot_pass();
      ASSERT_TRUE(run.services().display().bits(0) == fixed_picture()) << run.state().plot_y;
      ++passes_checked;
    }
  }),
            0);
  EXPECT_EQ(passes_checked, 76);
}

TEST(Wayplot5Motion, EndsAtTheBoundsWithXTestedBeforeYIsMoved) {
  struct Case {
    float x, y, step_x, step_y;
    bool ends;
    float x_after, y_after;
  };
  const Case cases[] = {
      {639, 100, 1, 5, true, 640, 100},              // x reaches 640: y is not moved
      {1, 100, -1, 5, true, 0, 100},                 // x falls to 0
      {638.5f, 100, 1, 0, false, 639.5f, 100},       // x may come close to 640
      {300, 349, 0, 1, true, 300, 350},              // y reaches 350
      {300, 1, 0, -1, true, 300, 0},                 // y falls to 0
      {300, 349.25f, 0, 0.5f, false, 300, 349.75f},  // below the last screen row, clipped
      {300, 200, std::numeric_limits<float>::max(), 0, true,
       300 + std::numeric_limits<float>::max(), 200},
  };
  for (const Case& c : cases) {
    PlotRun run;
    bool returned = false;
    EXPECT_EQ(run.run_body([&] {
      run.program().start_up();
      run.state().plot_x = c.x;
      run.state().plot_y = c.y;
      run.state().plot_step_x = c.step_x;
      run.state().plot_step_y = c.step_y;
      run.program().plot_pass();
      returned = true;
    }),
              0);
    EXPECT_EQ(!returned, c.ends) << c.x << "," << c.y;
    EXPECT_EQ(run.state().plot_x, c.x_after) << c.x << "," << c.y;
    EXPECT_EQ(run.state().plot_y, c.y_after) << c.x << "," << c.y;
    EXPECT_EQ(run.errors(), "");
  }
}

TEST(Wayplot5Motion, DefaultRunEndsAtXSixHundredFortyAfterAbout32280Passes) {
  PlotRun run({}, 2000);
  EXPECT_EQ(run.run(), 0);
  EXPECT_GE(run.state().plot_x, 640.0f);
  EXPECT_LT(run.state().plot_x, 640.1f);
  EXPECT_EQ(run.state().plot_y, 102.0f);
  EXPECT_NEAR(static_cast<double>(run.program().passes()), 32280.0, 80.0);
  // Each pass but the last pauses 50 counts of 0.5 ms; nothing else takes time.
  EXPECT_EQ(run.services().now_us(), (run.program().passes() - 1) * 25000);
  EXPECT_EQ(run.errors(), "");
}

TEST(Wayplot5Motion, EndsWhereTheNewCourseOrSpeedLeavesThePlot) {
  struct Case {
    int key;  // 1 speed, 2 course
    const char* typed;
    int64_t min_passes, max_passes;
    bool (*left)(const PlotState&);
  };
  // The entry is made at the end of the first pass, 1/60 pixel right of the start.
  const Case cases[] = {
      {2, "0", 6100, 6140, [](const PlotState& p) { return p.plot_y <= 0; }},
      {2, "180", 14860, 14900, [](const PlotState& p) { return p.plot_y >= 350; }},
      {2, "270", 6100, 6140, [](const PlotState& p) { return p.plot_x <= 0; }},
      // 2 pixels a pass from 102 + 1/60: 269 passes after the first reach 640.
      {1, "120", 270, 270, [](const PlotState& p) { return p.plot_x >= 640; }},
  };
  for (const Case& c : cases) {
    ScriptBuilder script;
    script.key(function_key(c.key)).answer(c.typed);
    PlotRun run(script.build(), 1000);
    ASSERT_EQ(run.run(), 0) << c.typed;
    EXPECT_TRUE(c.left(run.state())) << c.typed;
    EXPECT_GE(run.program().passes(), c.min_passes) << c.typed;
    EXPECT_LE(run.program().passes(), c.max_passes) << c.typed;
    EXPECT_EQ(run.errors(), "") << c.typed;
  }
}

}  // namespace
}  // namespace wayplot5::testing_support
