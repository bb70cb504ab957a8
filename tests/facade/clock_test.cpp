/*
 * Pins down which service calls move program time and by how much, using a fake platform so that
 * the expected microseconds are exact.
 */
#include <gtest/gtest.h>

#include "services/services.h"
#include "tests/facade/fake_platform.h"

namespace scr {
namespace {

using testing_support::FakePlatform;

TEST(Clock, TimePassesOnlyAtPausesEmptyReadsAndFlips) {
  struct Case {
    const char* what;
    void (*act)(Services&);
    int64_t expected_us;
  };
  // A count is 500 us, so 50 counts give 25,000.
  const Case cases[] = {
      {"pause of 50 counts", [](Services& s) { s.pause(50); }, 25'000},
      {"pause of 3600 counts", [](Services& s) { s.pause(3600); }, 1'800'000},
      {"empty read_key", [](Services& s) { (void)s.read_key(); }, 1'000},
      {"drawing costs nothing",
       [](Services& s) {
         s.set_screen(3, 0, 0, 0);
         s.draw_line(pt(0, 0), pt(719, 347), 1, kFilledBox);
         s.print_text("HELLO", LineEnd::NewLine);
       },
       0},
      {"flip waits for the next frame", [](Services& s) { s.set_screen({}, {}, 1, 1); }, 16'667},
      {"flip after a pause waits for the boundary after it",
       [](Services& s) {
         // 20,000 us is already past the first frame boundary at 16,667, so the flip waits for the
         // second, at 33,334.
         s.pause(40);  // 20 ms
         s.set_screen({}, {}, 0, 1);
       },
       33'334},
      {"switching only the active page does not wait",
       [](Services& s) { s.set_screen({}, {}, 1, {}); }, 0},
  };
  // Each case gets a new platform and Services, so its time starts at 0.
  for (const Case& c : cases) {
    FakePlatform platform;
    Services s(platform);
    c.act(s);
    EXPECT_EQ(s.now_us(), c.expected_us) << c.what;
  }
}

TEST(Clock, KeyArrivingDuringAPauseIsReadAfterIt) {
  FakePlatform platform;
  platform.key_at(10'000, Key::extended(scan::kUp));
  Services s(platform);
  // This empty read costs 1,000 us; the pause then adds 50,000 and passes the key's arrival at
  // 10,000.
  EXPECT_EQ(s.read_key(), "");
  s.pause(100);
  // The explicit length is needed because the key text begins with a zero byte.
  EXPECT_EQ(s.read_key(), std::string("\0H", 2));
}

TEST(Clock, ToneLastsItsTicksWithoutBlocking) {
  FakePlatform platform;
  Services s(platform);
  s.sound_tone(1000, 1);
  ASSERT_EQ(platform.tones.size(), 1u);
  EXPECT_DOUBLE_EQ(platform.tones[0].first, 1000);
  EXPECT_NEAR(platform.tones[0].second, 1 / 18.2, 1e-9);
  // The tone lasts about 55 ms, yet program time stays at 0.
  EXPECT_EQ(s.now_us(), 0);
  EXPECT_THROW(s.sound_tone(std::numeric_limits<float>::quiet_NaN(), 1), IllegalFunctionCall);
}

}  // namespace
}  // namespace scr
