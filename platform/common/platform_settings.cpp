#include "platform_settings.h"

namespace scr {

uint32_t phosphor_colour(Phosphor phosphor) {
  switch (phosphor) {
    case Phosphor::Amber:
      return 0xFFFFB000u;  // P3 amber
    case Phosphor::Green:
      return 0xFF33FF33u;  // P1 green
    case Phosphor::White:
      break;
  }
  return 0xFFE8ECF0u;  // P4 white, a touch blue
}

}  // namespace scr
