// The window's key translation, fed a stream of key-down and text events with arbitrary key
// codes, modifiers, repeat flags and text bytes (not NUL-terminated). Whatever comes in, the
// program gets only keys a PC keyboard delivers.
#include <SDL2/SDL_events.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/deliverable_key.h"
#include "fuzz/fuzz_check.h"
#include "platform/sdl/window_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace scr;
  if (size == 0) return 0;
  KeyTranslator translator((data[0] & 1) != 0);
  std::size_t at = 1;
  const auto take = [&](void* out, std::size_t n) {
    std::memset(out, 0, n);
    const std::size_t k = size - at < n ? size - at : n;
    std::memcpy(out, data + at, k);
    at += k;
  };
  while (at < size) {
    uint8_t kind = 0;
    take(&kind, 1);
    SDL_Event event{};
    if (kind & 1) {
      event.type = SDL_TEXTINPUT;
      take(event.text.text, sizeof event.text.text);
    } else {
      event.type = (kind & 2) ? SDL_KEYUP : SDL_KEYDOWN;
      take(&event.key.keysym.sym, sizeof event.key.keysym.sym);
      take(&event.key.keysym.mod, sizeof event.key.keysym.mod);
      event.key.repeat = (kind & 4) ? 1 : 0;
    }
    const KeyOutcome outcome = translator.translate(event);
    for (const Key key : outcome.keys) FUZZ_CHECK(fuzz::deliverable(key));
    if (event.type == SDL_TEXTINPUT) FUZZ_CHECK(outcome.keys.size() <= sizeof event.text.text);
    if (event.type == SDL_KEYDOWN) FUZZ_CHECK(outcome.keys.size() <= 1);
    if (event.type == SDL_KEYUP) FUZZ_CHECK(outcome.keys.empty());
    if (outcome.action) FUZZ_CHECK(outcome.keys.empty());
  }
  return 0;
}
