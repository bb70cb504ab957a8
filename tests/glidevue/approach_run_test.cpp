// The approach as the user sees it: readouts step by step, the first and last pictures, the
// horizon through every erase, and the pace of the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/glidevue/program_run.h"

namespace glidevue {
namespace {

using testing_support::expect_pixels;
using testing_support::field;
using testing_support::lit;
using testing_support::ProgramRun;
using testing_support::step_mid_ms;

// Plays the program on a simulated clock and checks the text and pixels on its screen. Most tests
// first register looks at chosen moments, then start a single run that plays them; values from
// several steps are collected and compared afterwards. The moments lie in the middle of a step's
// pause, when the new picture is complete and the previous one erased. The last test calls the
// program's stages itself, in their required order, to measure the loop alone.
struct Readouts {
  std::string miles, airspeed, altitude;
  std::string label_1, label_2, label_3;
};

TEST(ApproachRun, ReadoutsOfEveryStepOfTheFirstApproach) {
  ProgramRun run;
  std::vector<Readouts> seen;
  for (int step = 1; step <= 95; ++step) {
    // Only registers the look; nothing is added to seen until run is called below. The steps are
    // registered in order, so seen[0] belongs to step 1.
    run.at(step_mid_ms(0, step), [&](const scr::Services& s, const Glidevue&) {
      // The labels fill 13, 10 and 10 characters, so the values are read from the column right
      // after them: 14, 11 and 11.
      seen.push_back({field(s, 1, 14), field(s, 2, 11), field(s, 3, 11),
                      testing_support::text_row(s, 1).substr(0, 13),
                      testing_support::text_row(s, 2).substr(0, 10),
                      testing_support::text_row(s, 3).substr(0, 10)});
    });
  }
  // A value the counter should not have, so a look that never ran fails the check at the end.
  float counter_after = -1;
  run.at(
      testing_support::blink_pause_mid_ms(0, 1, 0),
      [&](const scr::Services&, const Glidevue& g) { counter_after = g.state().airspeed_counter; });
  EXPECT_EQ(run.run(4), 0);
  // Must hold before the checks below index up to seen[94].
  ASSERT_EQ(seen.size(), 95u);

  // The miles are half the loop's distance: 10 gives 5 and 9.9 gives 4.95. The last step's
  // 0.5999981 gives .2999991, shown without a zero before the point.
  const std::vector<std::string> first_miles = {"5", "4.95", "4.9", "4.849999", "4.799999"};
  for (std::size_t i = 0; i < first_miles.size(); ++i) {
    EXPECT_EQ(seen[i].miles, first_miles[i]) << "step " << i + 1;
  }
  EXPECT_EQ(seen[94].miles, ".2999991");

  // The airspeed appears on every 17th step and stays until the next one.
  const std::vector<std::pair<int, std::string>> airspeed_from = {
      {1, ""},          {17, "67.11665"}, {34, "66.60027"},
      {51, "66.73856"}, {68, "65.86869"}, {85, "65.90585"}};
  // Steps 1 to 16 expect an empty field, steps 17 to 33 expect 67.11665, and the entry for step 85
  // holds to the end. The ten steps from 86 to 95 are what remains in the counter.
  for (int step = 1; step <= 95; ++step) {
    EXPECT_EQ(seen[step - 1].airspeed, testing_support::airspeed_at(step, airspeed_from))
        << "step " << step;
    EXPECT_EQ(seen[step - 1].altitude, std::to_string(2179 - 21 * (step - 1))) << "step " << step;
    EXPECT_EQ(seen[step - 1].label_1, "Miles to go =");
    EXPECT_EQ(seen[step - 1].label_2, "Airspeed =");
    EXPECT_EQ(seen[step - 1].label_3, "Altitude =");
  }
  EXPECT_EQ(seen[94].altitude, "205");
  EXPECT_EQ(counter_after, 10)
      << "ten steps since the last airspeed, carried into the next approach";
}

TEST(ApproachRun, FirstAndLastStepPictures) {
  ProgramRun run;
  run.at(step_mid_ms(0, 1), [](const scr::Services& s, const Glidevue& g) {
    // Confirms that the look fell into the intended step before any pixel is judged.
    EXPECT_FLOAT_EQ(g.state().distance, 10);
    // Lit points are paired with dark neighbours, so a shape that is too wide fails as well as one
    // that is missing. With half_width 10 the near end runs from x 310 to 330, and its edges climb
    // 5 rows to the far end at y 155.
    expect_pixels(s,
                  {
                      {320, 155, true, "far end, 319.9 to 320.1"},
                      {320, 154, false, "above the far end"},
                      {310, 160, true, "near end left corner (y 160.5 rounds to even)"},
                      {330, 160, true, "near end right corner"},
                      {320, 160, true, "where the near halves meet"},
                      {309, 160, false, "left of the near end"},
                      {331, 160, false, "right of the near end"},
                      {312, 159, true, "left edge, one pixel up per two across"},
                      {328, 159, true, "right edge"},
                      {302, 157, true, "marker centre (302.4107, 156.65), filled"},
                      {301, 157, true, "marker outline, radius 1"},
                      {303, 159, true, "right post bottom, 158.65"},
                      {301, 159, true, "left post bottom"},
                      {302, 159, false, "between the posts"},
                      {303, 160, false, "below the post"},
                  },
                  "in step 1");
  });
  run.at(step_mid_ms(0, 95), [](const scr::Services& s, const Glidevue& g) {
    EXPECT_FLOAT_EQ(g.state().marker_radius, 6.000011f);
    // Coordinates are rounded to whole pixels: the near end from 153.3329 to 486.6671 lights 153
    // and 487 but not 152 and 488. The marker around x 37 with radius 6 reaches 31 and 43.
    expect_pixels(s,
                  {
                      {318, 155, true, "far end from 318.3333"},
                      {322, 155, true, "far end to 321.6667"},
                      {317, 155, false, "left of the far end"},
                      {323, 155, false, "right of the far end"},
                      {153, 305, true, "near end from 153.3329 at y 305.2025"},
                      {487, 305, true, "near end to 486.6671"},
                      {152, 305, false, "left of the near end"},
                      {488, 305, false, "right of the near end"},
                      {37, 200, true, "marker centre (37.00641, 200.0607)"},
                      {31, 200, true, "marker outline, radius 6"},
                      {43, 200, true, "marker outline, radius 6"},
                      {30, 200, false, "outside the marker"},
                      {44, 200, false, "outside the marker"},
                      {38, 233, true, "right post bottom, 233.3941"},
                      {36, 233, true, "left post bottom"},
                      {38, 234, false, "below the right post"},
                      {37, 220, false, "between the posts"},
                  },
                  "in step 95");
  });
  EXPECT_EQ(run.run(4), 0);
}

TEST(ApproachRun, HorizonSurvivesEveryErase) {
  ProgramRun run;
  // The line must be lit from x 0 through 640 and end there. The points above and below its middle
  // must be dark, which rules out remains of an erased picture touching it.
  auto horizon_whole = [](const scr::Services& s) {
    for (int x = 0; x <= 640; ++x) {
      if (!lit(s, x, 150)) return false;
    }
    return !lit(s, 641, 150) && !lit(s, 719, 150) && !lit(s, 320, 149) && !lit(s, 320, 151);
  };
  // Starts at step 2, the first one with an erase behind it.
  for (int step = 2; step <= 95; ++step) {
    run.at(step_mid_ms(0, step), [&, step](const scr::Services& s, const Glidevue&) {
      EXPECT_TRUE(horizon_whole(s)) << "after the erase of step " << step - 1;
    });
  }
  // No step follows the 95th, so its erase is checked in the pause after the approach.
  run.at(testing_support::blink_pause_mid_ms(0, 1, 0),
         [&](const scr::Services& s, const Glidevue&) {
           EXPECT_TRUE(horizon_whole(s)) << "after the last erase";
         });
  EXPECT_EQ(run.run(4), 0);
}

TEST(ApproachRun, LoopTakesNinetyFivePausesAndErasesEachPicture) {
  scr::HeadlessPlatform platform(scr::Script{}, 60);
  scr::Services services(platform);
  Glidevue program(services);
  std::ostringstream err;
  const int status = scr::run_body(
      services,
      [&](scr::Services&) {
        // The loop works on what the two calls before it set up, so the order matters.
        program.program_start();
        program.approach_start();
        program.approach_loop();
      },
      err);
  ASSERT_EQ(status, 0) << err.str();
  // 95 * 28 ms = 2.66 s. An exact match means that the simulated clock advances in the loop's
  // pauses and nowhere else in these three calls.
  EXPECT_EQ(services.now_us(), 95 * 56 * 500) << "95 steps of 56 counts";
  EXPECT_LT(program.state().distance, 0.5f);
  EXPECT_FLOAT_EQ(program.state().distance, 0.4999981f);
  int lit_below_horizon = 0;
  // Starts one row below the horizon, which has to stay lit; the check on (0,150) at the end shows
  // that the screen was not simply cleared.
  for (int y = 151; y < scr::kHeight; ++y) {
    for (int x = 0; x < scr::kWidth; ++x) lit_below_horizon += lit(services, x, y);
  }
  EXPECT_EQ(lit_below_horizon, 0) << "every picture is erased by drawing it again dark";
  EXPECT_TRUE(lit(services, 0, 150));
}

}  // namespace
}  // namespace glidevue
