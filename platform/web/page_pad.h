// The page's game controllers: the browser's Gamepad API, read by the page (web/gamepad.js)
// only while a pad is connected, its states handed over at each look and turned into keys and
// controls by the shared translation (platform/common/pad_controls.h).
#pragma once

#include <cstdint>
#include <span>

#include "platform/common/front_end.h"
#include "platform/common/pad_controls.h"

namespace scr {

class PagePads {
 public:
  explicit PagePads(std::span<const PadKey> program_keys) : translator_(program_keys) {}

  // The pads as they are now; returns whether the help was asked for.
  bool look(int64_t now_us, InputSink& input);
  // The latest the page's sleep may end: a pad's presses come with no event to end it, so while
  // one is connected the page looks each frame (and when a held button's repeat is due).
  int64_t wake_by_us(int64_t now_us, int64_t frame_us) const;

 private:
  PadTranslator translator_;
  bool connected_ = false;
};

}  // namespace scr
