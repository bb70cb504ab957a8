// The tone on SDL's audio: a pause holds it, and a missing sound device stays quiet.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/window_tone.h"

namespace scr {
namespace {

// ALSA told to open a card that no machine has: it fails as it does without a sound device,
// and its library would say so on standard error in several lines.
TEST(ToneOutput, NoSoundDeviceSkipsTheToneSilently) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:97,0", 1);
  ::testing::internal::CaptureStderr();
  {
    ToneOutput tone;
    tone.play(440, 0.1);
    tone.set_paused(true);
    tone.play(440, 0.1);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("AUDIODEV");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace scr
