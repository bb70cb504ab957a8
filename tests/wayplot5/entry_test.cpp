// The F1 and F2 handlers: prompts, new values, nested entries, bad input and extreme values.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/wayplot5/plot_harness.h"

namespace wayplot5::testing_support {
namespace {

const char* const kSpeedPromptShown = "ENTER NEW CRUSING SPEED ?";
const char* const kCoursePromptShown = "ENTER NEW COURSE ?";

TEST(Wayplot5Entry, SpeedPromptOnRowThreeThenNewSpeedAndReadout) {
  ScriptBuilder script;
  script.key(function_key(1)).wait(100).check([](scr::Services& s) {
    EXPECT_EQ(text_row(s, 1), readout_line("1", "90"));
    EXPECT_EQ(text_row(s, 2), "");
    EXPECT_EQ(text_row(s, 3), kSpeedPromptShown);
    // The cursor waits behind the prompt's "? ".
    EXPECT_EQ(s.text().row(), 3);
    EXPECT_EQ(s.text().column(), 27);
  });
  script.answer("120").wait(100).check([](scr::Services& s) {
    EXPECT_EQ(text_row(s, 1), readout_line("120", "90"));
    EXPECT_EQ(text_row(s, 3), "");
  });
  PlotRun run(script.build(), 60);
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.state().cruising_speed, 120.0f);
  EXPECT_NEAR(run.state().plot_step_x, 2.0f, 1e-4f);
}

TEST(Wayplot5Entry, CourseIsUsedAsTyped) {
  struct Case {
    const char* typed;
    float course;
    std::string readout;
    float dx_sign, dy_sign;  // direction of the motion after the entry
  };
  const Case cases[] = {
      {"0", 0, readout_line("1", "0"), 0, -1},
      {"180", 180, readout_line("1", "180"), 0, 1},
      {"450", 450, readout_line("1", "450"), 1, 0},
      {"-90", -90, readout_line("1", "-90"), -1, 0},
  };
  for (const Case& c : cases) {
    float x_before = 0, y_before = 0;
    ScriptBuilder script;
    script.key(function_key(2)).answer(c.typed).wait(50).check([&](scr::Services& s) {
      EXPECT_EQ(text_row(s, 1), c.readout);
    });
    PlotRun run(script.build(), 60);
    // Record where the cross stands once the entry is done, then let it run 1,000 passes.
    ASSERT_EQ(run.run_body([&] {
      run.program().start_up();
      for (int i = 0; i < 5; ++i) run.program().plot_pass();
      x_before = run.state().plot_x;
      y_before = run.state().plot_y;
      for (int i = 0; i < 1000; ++i) run.program().plot_pass();
    }),
              0);
    EXPECT_EQ(run.state().course, c.course) << c.typed;
    const float dx = run.state().plot_x - x_before, dy = run.state().plot_y - y_before;
    // 1,000 passes at 1/60 pixel: about 16.7 pixels along the course, almost none across.
    EXPECT_NEAR(dx, c.dx_sign * 16.67f, 0.1f) << c.typed;
    EXPECT_NEAR(dy, c.dy_sign * 16.67f, 0.1f) << c.typed;
  }
}

TEST(Wayplot5Entry, SpeedZeroHoldsTheCrossUntilANewSpeedEndsTheRun) {
  PlotRun* current = nullptr;  // set once the run exists; the checks run inside it
  float x_held = 0, y_held = 0;
  ScriptBuilder script;
  script.key(function_key(1)).answer("0").wait(1000).check([&](scr::Services&) {
    x_held = current->state().plot_x;
    y_held = current->state().plot_y;
  });
  script.wait(60000).check([&](scr::Services& s) {
    EXPECT_EQ(current->state().plot_x, x_held);
    EXPECT_EQ(current->state().plot_y, y_held);
    // Still blinking where it stopped: drawn during the pause.
    const int x = static_cast<int>(std::nearbyint(x_held));
    const int y = static_cast<int>(std::nearbyint(y_held));
    EXPECT_TRUE(lit(s, x + 4, y));
    EXPECT_TRUE(lit(s, x, y - 4));
  });
  script.key(function_key(1)).answer("120");
  PlotRun run(script.build(), 600);
  current = &run;
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.state().cruising_speed, 120.0f);
  EXPECT_GE(run.state().plot_x, 640.0f);
  // Ended by the cross leaving the plot, well before the end of the run time.
  EXPECT_LT(run.services().now_us(), 70'000'000);
}

TEST(Wayplot5Entry, CourseKeyDuringSpeedEntryPromptsOnRowFiveAndBothValuesShow) {
  ScriptBuilder script;
  script.key(function_key(1)).wait(100);
  script.key(scr::Key::character('5')).key(function_key(2)).wait(100);
  script.check([](scr::Services& s) {
    // F2 waits: no handler starts inside the entry.
    EXPECT_EQ(text_row(s, 3), std::string(kSpeedPromptShown) + " 5");
    EXPECT_EQ(text_row(s, 5), "");
  });
  script.key(enter_key()).wait(100).check([](scr::Services& s) {
    EXPECT_EQ(text_row(s, 3), std::string(kSpeedPromptShown) + " 5");
    EXPECT_EQ(text_row(s, 4), "");
    EXPECT_EQ(text_row(s, 5), kCoursePromptShown);
    EXPECT_EQ(s.text().row(), 5);
  });
  script.answer("180").wait(100).check([](scr::Services& s) {
    EXPECT_EQ(text_row(s, 1), readout_line("5", "180"));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(text_row(s, row), "") << row;
  });
  PlotRun run(script.build(), 60);
  float y_after_entries = 0;
  ASSERT_EQ(run.run_body([&] {
    run.program().start_up();
    for (int i = 0; i < 30; ++i) run.program().plot_pass();
    y_after_entries = run.state().plot_y;
    for (int i = 0; i < 12; ++i) run.program().plot_pass();
  }),
            0);
  EXPECT_EQ(run.state().cruising_speed, 5.0f);
  EXPECT_EQ(run.state().course, 180.0f);
  // Down at 5/60 pixel a pass: 12 passes make one pixel.
  EXPECT_NEAR(run.state().plot_y - y_after_entries, 1.0f, 1e-3f);
}

TEST(Wayplot5Entry, BadLinesAskAgainAndTheLastGoodValuesStay) {
  const std::string bad_lines[] = {
      "abc", "", "1.2.3", "--5", "1E+39", "12abc", std::string(90, '7')};
  for (const std::string& bad : bad_lines) {
    ScriptBuilder script;
    script.key(function_key(1)).answer(bad).wait(100).check([&](scr::Services& s) {
      EXPECT_NE(s.text().mirror_text(0).find("Redo from start"), std::string::npos) << bad;
      // Asked again, and the plot waits: the speed is still the old one.
      EXPECT_EQ(s.text().column(), 27) << bad;
      EXPECT_NE(text_row(s, s.text().row()).find(kSpeedPromptShown), std::string::npos) << bad;
    });
    script.answer("7").wait(100).check([&](scr::Services& s) {
      EXPECT_EQ(text_row(s, 1), readout_line("7", "90")) << bad;
      EXPECT_EQ(s.text().mirror_text(0).find("Redo"), std::string::npos) << bad;
    });
    PlotRun run(script.build(), 60);
    ASSERT_EQ(run.run(), 0) << bad;
    EXPECT_EQ(run.state().cruising_speed, 7.0f) << bad;
    EXPECT_EQ(run.errors(), "") << bad;
    EXPECT_TRUE(run.platform().script_done()) << bad;
  }
}

TEST(Wayplot5Entry, ExtremeValuesEndTheRunNormallyOrKeepTheCrossWhereTheArithmeticDoes) {
  struct Case {
    const char* speed;
    const char* course;
    bool ends;  // by leaving the plot area, before the run time is out
    // The speed alone ends it: the script's course is never asked for, which fails the run.
    bool before_course = false;
  };
  const Case cases[] = {
      {"3E+38", "90", true, true},
      {"-3E+38", "90", true, true},
      {"3.402823E+38", "45", true, true},
      {"1", "-1E+30", true},
      {"3E+38", "-1E+30", true, true},
      {"1E-30", "90", false},
      {"-1", "90", true},
  };
  for (const Case& c : cases) {
    ScriptBuilder script;
    // F2 only once the speed is in: pressed together, F2 would start at the first step of the
    // F1 handler and take the first line typed.
    script.key(function_key(1)).answer(c.speed).wait(100).key(function_key(2)).answer(c.course);
    PlotRun run(script.build(), 1200);
    ASSERT_EQ(run.run(), c.before_course ? 2 : 0) << c.speed << " " << c.course;
    EXPECT_EQ(run.errors().find("not reached: the program ended first") != std::string::npos,
              c.before_course)
        << run.errors();
    const PlotState& st = run.state();
    const bool outside = st.plot_x <= 0 || st.plot_x >= 640 || st.plot_y <= 0 || st.plot_y >= 350;
    EXPECT_EQ(outside, c.ends) << c.speed << " " << c.course;
    EXPECT_EQ(run.services().now_us() < 1'200'000'000, c.ends) << c.speed << " " << c.course;
    if (!c.ends) {
      EXPECT_NEAR(st.plot_x, 102.0f + 1.0f / 60, 1e-5f);  // moved once at speed 1, then held
      EXPECT_EQ(st.plot_y, 102.0f);
    }
  }
}

}  // namespace
}  // namespace wayplot5::testing_support
