#include "platform/sdl/window_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scr {
namespace {

TEST(SquareWave, AlternatesAtTheFrequencyForTheDuration) {
  struct Row {
    double hz, seconds;
    std::size_t samples;
    int sign_changes;
  };
  // 1000 Hz for one clock tick (1/18.2 s), as an option list closes; and plain lengths.
  for (const Row& row : {Row{1000, 1 / 18.2, 2423, 109}, Row{1000, 0.01, 441, 19},
                         Row{440, 1.0, 44100, 879}, Row{37, 0.5, 22050, 36}}) {
    const std::vector<int16_t> wave = square_wave(row.hz, row.seconds, 44100, 100);
    ASSERT_EQ(wave.size(), row.samples) << row.hz;
    int changes = 0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
      ASSERT_TRUE(wave[i] == 100 || wave[i] == -100) << i;
      if (i > 0 && wave[i] != wave[i - 1]) ++changes;
    }
    EXPECT_EQ(wave.front(), 100);
    EXPECT_EQ(changes, row.sign_changes) << row.hz;
  }
}

TEST(SquareWave, InaudibleOrInvalidTones) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Above half the sample rate: silence that still takes its time.
  const std::vector<int16_t> high = square_wave(30000, 0.1, 44100, 100);
  EXPECT_EQ(high.size(), 4410u);
  for (int16_t s : high) ASSERT_EQ(s, 0);
  // Not a positive frequency or length: nothing at all.
  for (double hz : {0.0, -440.0, kNaN, kInf}) EXPECT_TRUE(square_wave(hz, 1, 44100, 100).empty());
  for (double s : {0.0, -1.0, kNaN}) EXPECT_TRUE(square_wave(440, s, 44100, 100).empty());
  // An endless tone is cut to the longest one.
  EXPECT_EQ(square_wave(440, kInf, 1000, 100).size(),
            static_cast<std::size_t>(kMaxToneSeconds * 1000));
}

}  // namespace
}  // namespace scr
