#include "platform/common/program_icon.h"

#include <gtest/gtest.h>

#include <array>

namespace scr {
namespace {

// Grey levels run from black to the phosphor's colour, channel by channel, always opaque.
TEST(ProgramIcon, TintsTheGreyLevelsInThePhosphorsColour) {
  const std::array<uint8_t, 3> grey{0, 128, 255};
  EXPECT_EQ(tinted_argb(grey, 0xFFFFB000u),
            (std::vector<uint32_t>{0xFF000000u, 0xFF805800u, 0xFFFFB000u}));
  EXPECT_EQ(tinted_argb(grey, 0x0033FF33u),
            (std::vector<uint32_t>{0xFF000000u, 0xFF1A801Au, 0xFF33FF33u}));
}

// Opacity comes from its own levels, the colour unchanged (not premultiplied); levels that do not
// match the grey ones in number leave the icon opaque.
TEST(ProgramIcon, TakesItsOpacityFromTheAlphaLevels) {
  const std::array<uint8_t, 3> grey{0, 128, 255};
  const std::array<uint8_t, 3> alpha{0, 64, 255};
  EXPECT_EQ(tinted_argb(grey, 0xFFFFB000u, alpha),
            (std::vector<uint32_t>{0x00000000u, 0x40805800u, 0xFFFFB000u}));
  const std::array<uint8_t, 2> too_few{0, 0};
  EXPECT_EQ(tinted_argb(grey, 0xFFFFB000u, too_few),
            (std::vector<uint32_t>{0xFF000000u, 0xFF805800u, 0xFFFFB000u}));
}

}  // namespace
}  // namespace scr
