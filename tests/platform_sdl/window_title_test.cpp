#include "platform/sdl/window_title.h"

#include <gtest/gtest.h>

namespace scr {
namespace {

// The title: the name, the status in brackets, and only characters every locale has, so that
// X11 takes it whole.
TEST(WindowTitle, NameAndStatusInCharactersEveryLocaleHas) {
  EXPECT_EQ(window_title("FLYBOARD", ""), "FLYBOARD");
  EXPECT_EQ(window_title("FLYBOARD", "paused, speed x2"), "FLYBOARD (paused, speed x2)");
  EXPECT_EQ(window_title("WAYPLOT5", "demo \u2014 any key takes over \u2014\u2014"),
            "WAYPLOT5 (demo - any key takes over --)");
}

}  // namespace
}  // namespace scr
