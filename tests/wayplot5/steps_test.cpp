// compute_plot_steps: the step per pass from the course and the cruising speed.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/wayplot5/plot_harness.h"

namespace wayplot5::testing_support {
namespace {

struct Steps {
  float x, y;
};

Steps steps_for(float speed, float course) {
  PlotRun run;
  run.state().cruising_speed = speed;
  run.state().course = course;
  run.program().compute_plot_steps();
  return {run.state().plot_step_x, run.state().plot_step_y};
}

TEST(Wayplot5Steps, FollowTheCourseClockwiseFromStraightUp) {
  struct Case {
    float speed, course, x, y;
  };
  // Expected values in double precision with the exact degree; the program's 57.295 and
  // single precision stay well inside the tolerance.
  const Case cases[] = {
      {1, 90, 1.0f / 60, 0},
      {1, 0, 0, -1.0f / 60},
      {1, 180, 0, 1.0f / 60},
      {1, 270, -1.0f / 60, 0},
      {120, 90, 2, 0},
      {120, 450, 2, 0},
      {60, 45, 0.7071068f, -0.7071068f},
      {-60, 90, -1, 0},
      {0, 123, 0, 0},
  };
  for (const Case& c : cases) {
    const Steps s = steps_for(c.speed, c.course);
    const float tolerance = 1e-3f * std::max(1.0f, std::abs(c.speed) / 60);
    EXPECT_NEAR(s.x, c.x, tolerance) << c.speed << " " << c.course;
    EXPECT_NEAR(s.y, c.y, tolerance) << c.speed << " " << c.course;
  }
}

TEST(Wayplot5Steps, UseFiftySevenPointTwoNineFiveDegreesPerRadian) {
  // With 57.295 the course 90 lands slightly past a right angle: cos is about -2.1E-5, so the
  // y step is about 3.5E-7. With the exact value it would be below 1E-9.
  const Steps s = steps_for(1, 90);
  EXPECT_GT(s.y, 3.4e-7f);
  EXPECT_LT(s.y, 3.7e-7f);
  // Far too small to move a plot_y of 102 in single precision.
  EXPECT_EQ(102.0f + s.y, 102.0f);
  // Course 0 has no sideways component at all.
  EXPECT_EQ(steps_for(1, 0).x, 0.0f);
}

TEST(Wayplot5Steps, MultiplyBySpeedBeforeDividingBySixty) {
  // A speed for which the two orders of rounding give different single-precision steps.
  const float course = 45;
  const float sine = std::sin(course / 57.295f);
  float speed = 0;
  for (float candidate = 1; candidate < 1000; candidate += 1) {
    if ((sine * candidate) / 60.0f != sine * (candidate / 60.0f)) {
      speed = candidate;
      break;
    }
  }
  ASSERT_NE(speed, 0.0f) << "no speed tells the two orders apart";
  EXPECT_EQ(steps_for(speed, course).x, (sine * speed) / 60.0f);
  EXPECT_NE(steps_for(speed, course).x, sine * (speed / 60.0f));
}

TEST(Wayplot5Steps, StayFiniteForExtremeValues) {
  const float cases[][2] = {{3e38f, 90}, {-3e38f, 90},    {3.4028235e38f, 45},
                            {1, -1e30f}, {3e38f, -1e30f}, {1e-30f, 90}};
  for (const auto& c : cases) {
    const Steps s = steps_for(c[0], c[1]);
    EXPECT_TRUE(std::isfinite(s.x)) << c[0] << " " << c[1];
    EXPECT_TRUE(std::isfinite(s.y)) << c[0] << " " << c[1];
    EXPECT_LE(std::abs(s.x), std::abs(c[0]) / 60 * 1.0001f);
  }
}

}  // namespace
}  // namespace wayplot5::testing_support
