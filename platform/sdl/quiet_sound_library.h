// Without a sound device the tone is skipped silently, but ALSA, which SDL's audio may load,
// prints its failure to find a card on standard error in several lines of its own. Its error
// handler is the one way to stop that; the library is linked where it is installed.
#pragma once

namespace scr {

// Before the audio subsystem starts: ALSA's messages are dropped (nothing else changes).
void quiet_sound_library();

}  // namespace scr
