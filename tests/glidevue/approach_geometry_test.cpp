// The approach's numbers as single precision makes them: step count, distances, geometry of the
// first and last steps, and the random sequence behind the airspeed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "glidevue/approach_state.h"
#include "glidevue/next_random.h"

namespace glidevue {
namespace {

// Seven significant digits, as the readouts show a single-precision value.
std::string digits7(float value) {
  char text[32];
  // The g format drops trailing zeros, so 10 gives "10" and not "10.00000". Comparing text thus
  // checks seven digits without a tolerance.
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// The loop variable's values, stepping as approach_loop does.
std::vector<float> approach_distances() {
  ApproachState s;
  reset_approach(s);
  std::vector<float> distances;
  // The state's own field is the loop variable, and each value comes from the rounded one before
  // it. Computing the distances from a step number would lose the accumulated error that the tests
  // look for.
  for (s.distance = s.start_distance; s.distance >= 0.5f; s.distance = next_distance(s.distance)) {
    distances.push_back(s.distance);
  }
  distances.push_back(s.distance);  // the value that ended the loop
  return distances;
}

TEST(ApproachStart, SetsConstantsInOrder) {
  ApproachState s;
  // These values differ from the starting ones, so the checks show that near_y and altitude are
  // really overwritten and that the counter is left alone.
  s.near_y = 999;
  s.altitude = -5;
  s.airspeed_counter = 7;
  reset_approach(s);
  EXPECT_EQ(s.perspective_scale, 10);
  EXPECT_EQ(s.start_distance, 10);
  EXPECT_EQ(s.centre_x, 320);
  EXPECT_EQ(s.horizon_y, 150);
  EXPECT_EQ(s.far_y, 155);
  EXPECT_EQ(s.near_y, 160);
  EXPECT_EQ(s.base_airspeed, 65);
  EXPECT_EQ(s.altitude_offset, 200);
  EXPECT_EQ(s.altitude, 2000);
  EXPECT_EQ(s.airspeed_counter, 7) << "the airspeed counter carries over between approaches";
}

TEST(ApproachLoop, SinglePrecisionGivesNinetyFiveSteps) {
  const std::vector<float> d = approach_distances();
  // 95 steps plus the value that ended the loop. With exact tenths, 0.5 would still pass the
  // loop's test and give a 96th step; the rounding error brings that value down to 0.4999981.
  ASSERT_EQ(d.size(), 96u);
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {0, "10"},         {1, "9.9"},        {2, "9.799999"},  {3, "9.699999"},
      {93, "0.6999981"}, {94, "0.5999981"}, {95, "0.4999981"}};
  for (const auto& [index, text] : expected) {
    EXPECT_EQ(digits7(d[index]), text) << "distance " << index;
  }
  EXPECT_LT(d.back(), 0.5f);
}

// One quantity with its expected text in the first and last step. A null field stands for the sum
// of altitude and altitude_offset, which is not a member of its own.
struct GeometryCase {
  const char* name;
  float ApproachState::*field;
  std::string first_step;
  std::string last_step;
};

TEST(ApproachGeometry, FirstAndLastStepValues) {
  // The last step has distance 0.5999981. There half_width is 166.6671, which puts the near
  // corners at 320 - 166.6671 = 153.3329 and 320 + 166.6671 = 486.6671.
  const std::vector<GeometryCase> cases = {
      {"half_width", &ApproachState::half_width, "10", "166.6671"},
      {"near_y", &ApproachState::near_y, "160.5", "305.2025"},
      {"near_left_x", &ApproachState::near_left_x, "310", "153.3329"},
      {"near_right_x", &ApproachState::near_right_x, "330", "486.6671"},
      {"far_left_x", &ApproachState::far_left_x, "319.9", "318.3333"},
      {"far_right_x", &ApproachState::far_right_x, "320.1", "321.6667"},
      {"marker_x", &ApproachState::marker_x, "302.4107", "37.00641"},
      {"marker_y", &ApproachState::marker_y, "156.65", "200.0607"},
      {"marker_radius", &ApproachState::marker_radius, "1.3", "6.000011"},
      {"post_bottom_y", &ApproachState::post_bottom_y, "158.65", "233.3941"},
      {"altitude + offset", nullptr, "2179", "205"},
  };
  ApproachState s;
  reset_approach(s);
  std::vector<ApproachState> steps;
  for (s.distance = s.start_distance; s.distance >= 0.5f; s.distance = next_distance(s.distance)) {
    // Must run once per step, since it also lowers the altitude held in the state. The sum starts
    // at 2200 and loses 21 a step: 2179 after the first call and 2200 - 95 * 21 = 205 after the
    // last.
    compute_step_geometry(s);
    steps.push_back(s);
  }
  // Stops the test here on a wrong count, as front and back below need a vector that is not empty.
  ASSERT_EQ(steps.size(), 95u);
  for (const GeometryCase& c : cases) {
    auto value = [&](const ApproachState& step) {
      return c.field ? step.*c.field : step.altitude + step.altitude_offset;
    };
    EXPECT_EQ(digits7(value(steps.front())), c.first_step) << c.name << " in the first step";
    EXPECT_EQ(digits7(value(steps.back())), c.last_step) << c.name << " in the last step";
  }
  EXPECT_EQ(steps.front().far_y, 155) << "the far end never moves";
  EXPECT_EQ(steps.back().far_y, 155);
}

TEST(NextRandom, FixedSequenceFromTheStartState) {
  NextRandom random;
  // The start state is not itself a result: next moves the state on first and then returns it
  // divided by 2 to the 24th, as the comparison in the loop shows.
  EXPECT_EQ(random.state(), 0x050000u);
  const std::vector<std::string> expected = {"0.7055475", "0.533424", "0.5795186", "0.2895625",
                                             "0.301948"};
  for (const std::string& value : expected) {
    const float r = random.next();
    EXPECT_EQ(digits7(r), value);
    EXPECT_EQ(r, static_cast<float>(random.state()) / 16777216.0f) << "exact: 24 bits";
  }
}

}  // namespace
}  // namespace glidevue
