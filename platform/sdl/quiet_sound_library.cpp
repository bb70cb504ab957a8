/*
 * Where SCR_HAVE_ALSA is defined, gives ALSA an error handler that does nothing; elsewhere the
 * call has no effect.
 */
#include "platform/sdl/quiet_sound_library.h"

#ifdef SCR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace scr {

#ifdef SCR_HAVE_ALSA
extern "C" {
static void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}
}

void quiet_sound_library() {
  snd_lib_error_set_handler(drop_alsa_message);
}
#else
void quiet_sound_library() {}
#endif

}  // namespace scr
