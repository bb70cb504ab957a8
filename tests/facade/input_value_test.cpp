/*
 * Scripts keystrokes on a FakePlatform, lets input_value consume them, then checks the returned
 * number, the echoed rows and the cursor. Keys must be queued before the call, because input_value
 * does not return until it has accepted a number. If the script runs dry during an endless wait,
 * the platform throws ProgramExit instead of hanging. The last test checks the failure report,
 * which waits for a key in the same way.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "services/services.h"
#include "tests/facade/fake_platform.h"

namespace scr {
namespace {

using testing_support::FakePlatform;

// Each mirror row takes 81 characters, 80 columns and a separator, so row 3 starts at offset 162.
// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty
// string.
std::string row_text(const Services& s, int row) {
  const std::string all = s.text().mirror_text(s.display().visible_page());
  std::string line = all.substr(static_cast<std::size_t>(row - 1) * 81, 80);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

struct InputFixture : ::testing::Test {
  // Must stay declared before `s`, which is constructed from it.
  FakePlatform platform;
  Services s{platform};
  void SetUp() override {
    s.set_screen(3, 0, 0, 0);
    s.locate(3, 1);
  }
};

TEST_F(InputFixture, EchoesBackspaceAndReturnsTheNumber) {
  platform.keys_at(1000, "4x\b2\r");
  EXPECT_EQ(s.input_value("SPEED "), 42.0f);
  EXPECT_EQ(row_text(s, 3), "SPEED ? 42");
  EXPECT_EQ(s.text().row(), 4);
  EXPECT_EQ(s.text().column(), 1);
}

TEST_F(InputFixture, BadLineLeavesAnEmptyLineThenRedoThenThePromptAgain) {
  platform.keys_at(1000, "abc\r");
  platform.keys_at(2000, "-7.5\r");
  EXPECT_EQ(s.input_value("N "), -7.5f);
  EXPECT_EQ(row_text(s, 3), "N ? abc");
  EXPECT_EQ(row_text(s, 4), "");
  EXPECT_EQ(row_text(s, 5), "Redo from start");
  EXPECT_EQ(row_text(s, 6), "N ? -7.5");
  EXPECT_EQ(s.text().row(), 7);
}

TEST_F(InputFixture, EveryBadEntryIsRefusedUntilANumberComes) {
  // 1E+39 is well formed but exceeds the float maximum of about 3.4E+38, whereas the 3E+38 typed
  // at the end still fits.
  const std::string bad[] = {"", "1.2.3", "--5", "1E+39", std::string(81, '1'), "12a", "."};
  int64_t t = 1000;
  for (const std::string& line : bad) {
    platform.keys_at(t, line + "\r");
    t += 1000;
  }
  platform.keys_at(t, "3E+38\r");
  EXPECT_EQ(s.input_value("N "), 3e38f);
  // Each refusal took three rows (entry, empty line, "Redo from start"): the screen scrolled.
  EXPECT_EQ(row_text(s, s.text().row() - 1), "N ? 3E+38");
  EXPECT_EQ(row_text(s, s.text().row() - 2), "Redo from start");
}

TEST_F(InputFixture, PromptEndingInTheLastColumnPutsTheEchoOnTheNextRow) {
  platform.keys_at(1000, "9\r");
  // 78 letters plus "? " fill all 80 columns, so the digit lands in column 1 of row 4. row_text
  // trims the trailing blank, hence the bare "?" expected below.
  EXPECT_EQ(s.input_value(std::string(78, 'P')), 9.0f);
  EXPECT_EQ(row_text(s, 3), std::string(78, 'P') + "?");
  EXPECT_EQ(row_text(s, 4), "9");
  EXPECT_EQ(s.text().row(), 5);
}

TEST_F(InputFixture, CursorAndFunctionKeysDoNotEditTheLine) {
  platform.key_at(1000, Key::extended(scan::kLeft));
  platform.keys_at(1000, "5");
  platform.key_at(1000, Key::extended(scan::function_key(3)));
  platform.keys_at(1000, "\r");
  EXPECT_EQ(s.input_value("N "), 5.0f);
}

TEST_F(InputFixture, WaitingForAKeyLetsTimePassUntilItComes) {
  platform.keys_at(5'000'000, "1\r");
  EXPECT_EQ(s.input_value("N "), 1.0f);
  // A waking advance returns the arrival time of the key, so the clock stops exactly there.
  EXPECT_EQ(s.now_us(), 5'000'000);
}

TEST(Failure, ReportShowsTheMessageOnTheVisiblePageAndWaitsForAKey) {
  FakePlatform platform;
  platform.key_at(7000, Key::character('x'));
  Services s(platform);
  s.set_screen(3, 0, 1, 0);  // drawing on the hidden page when it fails
  s.enable_key_trap(2);
  s.set_key_handler(2, [] { FAIL() << "no handler may run after a failure"; });
  std::ostringstream err;
  s.report_failure(IllegalFunctionCall("locate"), err);
  EXPECT_EQ(err.str(), "Illegal function call in locate\nHit any key to return to system\n");
  EXPECT_EQ(row_text(s, 1), "Illegal function call in locate");
  EXPECT_EQ(row_text(s, 2), "Hit any key to return to system");
  EXPECT_EQ(s.now_us(), 7000);
}

}  // namespace
}  // namespace scr
