// The end of each approach: the warning, the final picture with the larger marker, the blink
// phases, and the next approach starting from a cleared screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/glidevue/program_run.h"

namespace glidevue {
namespace {

using testing_support::blink_pause_mid_ms;
using testing_support::expect_pixels;
using testing_support::field;
using testing_support::lit;
using testing_support::ProgramRun;
using testing_support::step_mid_ms;
using testing_support::text_row;

// Fills text out with blanks to the 80 characters that text_row returns, so a comparison also
// proves that the rest of the row is blank. The text may have at most 80 characters: the
// subtraction is unsigned and would wrap round for a longer one.
std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// The two blanks before "approach" are part of the expected text. With 67 characters, padded adds
// 13 blanks.
const std::string kMissedLine =
    "  If you can't see the runway by now you have missed the  approach.";
const std::string kGoAroundLine = "                  Go Around!        Go Around!";

TEST(MissedApproach, MessageAndLastReadoutsStayThroughTheBlink) {
  // Pins the lengths of the two literals, so that a blank lost while editing them shows up here
  // and not as a puzzling difference between two 80-character rows.
  ASSERT_EQ(kMissedLine.size(), 67u);
  ASSERT_EQ(kGoAroundLine.size(), 46u);
  ProgramRun run;
  // Makes the same look for two moments. The inner lambda copies only the pointer `when`, which
  // stays valid until the run calls it because the callers pass string literals.
  auto look = [](const char* when) {
    return [when](const scr::Services& s, const Glidevue&) {
      EXPECT_EQ(text_row(s, 4), padded("")) << when;
      EXPECT_EQ(text_row(s, 5), padded(kMissedLine)) << when;
      EXPECT_EQ(text_row(s, 6), padded("")) << when;
      EXPECT_EQ(text_row(s, 7), padded(kGoAroundLine)) << when;
      EXPECT_EQ(text_row(s, 8), padded("")) << when;
      // The readouts of step 95 are still expected here, since the message goes to rows below
      // them.
      EXPECT_EQ(field(s, 1, 14), ".2999991") << when;
      EXPECT_EQ(field(s, 2, 11), "65.90585") << when;
      EXPECT_EQ(field(s, 3, 11), "205") << when;
    };
  };
  // 95 steps of 28 ms are 2660 ms, and half a pause more gives 3560 ms.
  run.at(blink_pause_mid_ms(0, 1, 0), look("in the first blink pause"));
  // 2660 + 199 * 7200 + 3 * 1800 + 900 = 1441760 ms, which is 900 ms before the sequence ends. It
  // must be added after the earlier look, because the script waits for the difference between the
  // two.
  run.at(blink_pause_mid_ms(0, 200, 3), look("in the last blink pause"));
  EXPECT_EQ(run.run(testing_support::kSequenceMs / 1000.0), 0);
}

// Drives the steps one at a time so that each blink phase can be looked at on its own.
class BlinkPhases : public ::testing::Test {
 protected:
  // Runs the steps inside run_body, so that a failure in them comes back as a status and a text.
  // The fixture's screen and clock carry over from one call to the next. A failed ASSERT leaves
  // this helper only, not the test that called it.
  void run_steps(const std::function<void()>& steps) {
    std::ostringstream err;
    const int status = scr::run_body(
        services_, [&](scr::Services&) { steps(); }, err);
    ASSERT_EQ(status, 0) << err.str();
  }
  // Dark pixels of a post column from just below the disc to the post's bottom.
  std::vector<int> dark_post_pixels(int x) const {
    // Collects rows 204 to 233, both included. An empty result means that the post is unbroken
    // over that stretch.
    std::vector<int> dark;
    for (int y = 204; y <= 233; ++y) {
      if (!lit(services_, x, y)) dark.push_back(y);
    }
    return dark;
  }

  // The order of these three members matters: services_ is built on platform_ and program_ on
  // services_, and they are destroyed in reverse. The limit of 3600 s leaves ample room for one
  // approach and the five pauses of the test.
  scr::HeadlessPlatform platform_{scr::Script{}, 3600};
  scr::Services services_{platform_};
  Glidevue program_{services_};
};

TEST_F(BlinkPhases, FinalPictureThenEachPhase) {
  run_steps([&] {
    program_.program_start();
    program_.approach_start();
    program_.approach_loop();
    program_.message_lines();
    program_.final_picture();
  });
  // The pixel list below rests on this radius: with the centre at x 37 the outline lies at 32 and
  // 42, and x 31 would need radius 6.
  EXPECT_EQ(program_.state().marker_radius, 5);
  expect_pixels(services_,
                {
                    {153, 305, true, "near end from 153.3329"},
                    {487, 305, true, "near end to 486.6671"},
                    {318, 155, true, "far end from 318.3333"},
                    {322, 155, true, "far end to 321.6667"},
                    {37, 200, true, "marker centre"},
                    {32, 200, true, "marker outline, radius 5"},
                    {42, 200, true, "marker outline, radius 5"},
                    {31, 200, false, "where the last step's radius 6 was"},
                    {38, 233, true, "right post bottom"},
                    {36, 233, true, "left post bottom"},
                    {37, 220, false, "between the posts"},
                },
                "in the final picture");
  // Both posts are whole before the first phase, so the dark pixels found at the end of the test
  // come from the phases.
  EXPECT_TRUE(dark_post_pixels(38).empty());
  EXPECT_TRUE(dark_post_pixels(36).empty());

  // The disc stays lit: each dark fill starts on a pixel of its own border colour. Only the
  // outline blinks.
  struct PhaseCase {
    BlinkPhase phase;
    // Whether the phase lets time pass, and next to it the outline's state once the phase is over.
    // A holding phase therefore repeats the state of the entry before it.
    bool pauses;
    bool outline_lit;
  };
  // The eight phases in order, then the first two again. HoldAsLeft comes twice with different
  // results: it first keeps the lit outline of the final picture, and in the second round the dark
  // one that OutlineOffAgain left.
  const std::vector<PhaseCase> phases = {
      {BlinkPhase::HoldAsLeft, true, true},      {BlinkPhase::OutlineOn, false, true},
      {BlinkPhase::HoldOutlineOn, true, true},   {BlinkPhase::OutlineOff, false, false},
      {BlinkPhase::HoldOutlineOff, true, false}, {BlinkPhase::OutlineOnRingCut, false, true},
      {BlinkPhase::HoldRingCut, true, true},     {BlinkPhase::OutlineOffAgain, false, false},
      {BlinkPhase::HoldAsLeft, true, false},     {BlinkPhase::OutlineOn, false, true},
  };
  for (std::size_t i = 0; i < phases.size(); ++i) {
    const PhaseCase& c = phases[i];
    // Read before each phase, because the clock runs on through the whole test. A pause is 3600
    // counts of 0.5 ms, exactly 1800000 microseconds.
    const int64_t before_us = services_.now_us();
    run_steps([&] { program_.blink_phase(c.phase); });
    const std::string when = "after phase " + std::to_string(i);
    EXPECT_EQ(services_.now_us() - before_us, c.pauses ? 1'800'000 : 0) << when;
    EXPECT_EQ(lit(services_, 32, 200), c.outline_lit) << when;
    EXPECT_EQ(lit(services_, 42, 200), c.outline_lit) << when;
    EXPECT_TRUE(lit(services_, 37, 200)) << when;
    EXPECT_TRUE(lit(services_, 35, 200)) << when;
  }

  // Phase F's dark ring of radius 15 (semi-axes 15 and 10) cuts both posts near y 210 and
  // nowhere else; the posts stay cut from then on.
  for (int x : {36, 38}) {
    // The ring's lower edge lies 10 below the centre at y 200, so the cut is expected within three
    // rows of 210.
    const std::vector<int> dark = dark_post_pixels(x);
    // Without this the loop below would pass on a post that was not cut at all.
    ASSERT_FALSE(dark.empty()) << "post at x " << x;
    for (int y : dark) {
      EXPECT_GE(y, 207) << "post at x " << x;
      EXPECT_LE(y, 213) << "post at x " << x;
    }
  }
}

TEST(MissedApproach, SecondApproachStartsFromAClearedScreen) {
  ProgramRun run;
  // Shows that the message is still there 900 ms before the second approach, so the blank rows in
  // its first step come from the new start.
  run.at(blink_pause_mid_ms(0, 200, 3), [](const scr::Services& s, const Glidevue&) {
    EXPECT_EQ(text_row(s, 5), padded(kMissedLine)) << "still blinking";
  });
  std::vector<std::string> airspeed;
  for (int step = 1; step <= 95; ++step) {
    // Captures step by value, since the look runs long after the loop has moved on, and airspeed
    // by reference to collect one entry per step.
    run.at(step_mid_ms(1, step), [&, step](const scr::Services& s, const Glidevue&) {
      airspeed.push_back(field(s, 2, 11));
      // The airspeed is recorded in all 95 steps, but the screen is examined in the first one
      // only.
      if (step != 1) return;
      for (int row = 4; row <= 8; ++row) EXPECT_EQ(text_row(s, row), padded("")) << row;
      // Only the label is there yet, which agrees with the empty value for step 1 in the table
      // below.
      EXPECT_EQ(text_row(s, 2), padded("Airspeed ="));
      EXPECT_EQ(field(s, 1, 14), "5");
      EXPECT_EQ(field(s, 3, 11), "2179");
      expect_pixels(s,
                    {
                        {37, 200, false, "old marker centre"},
                        {38, 233, false, "old post"},
                        {153, 305, false, "old near end"},
                        {320, 155, true, "new far end"},
                        {302, 157, true, "new marker"},
                        {640, 150, true, "horizon drawn again"},
                    },
                    "in step 1 of the second approach");
    });
  }
  // The limit is 1445320 ms and the last look falls at 1445306 ms, so step 95 is still inside the
  // run.
  EXPECT_EQ(run.run((testing_support::kSequenceMs + testing_support::kApproachMs) / 1000.0), 0);
  // Stops here if a look is missing, because the loop below indexes the vector up to 94.
  ASSERT_EQ(airspeed.size(), 95u);
  // From step 7 on a new value appears 17 steps after the one before and stays in between: step 30
  // still shows the 65.04205 of step 24.
  const std::vector<std::pair<int, std::string>> appearing_at = {
      {1, ""},          {7, "67.32422"},  {24, "65.04205"}, {41, "67.28217"},
      {58, "67.44347"}, {75, "67.12711"}, {92, "65.13605"}};
  for (int step = 1; step <= 95; ++step) {
    EXPECT_EQ(airspeed[step - 1], testing_support::airspeed_at(step, appearing_at))
        << "step " << step;
  }
}

}  // namespace
}  // namespace glidevue
