#include "platform/web/page_pad.h"

#include <algorithm>
#include <array>

#include "platform/web/page_bridge.h"

namespace scr {

bool PagePads::look(int64_t now_us, InputSink& input) {
  // The buttons in PadButton's order, then the stick across and down and the two triggers.
  std::array<double, kPadButtonCount + 4> values{};
  const int pads = scr_page_pads(values.data(), static_cast<int>(values.size()));
  // None connected, and none was at the last look: nothing held, nothing to let go.
  if (pads <= 0 && !connected_) return false;
  connected_ = pads > 0;
  PadState state;
  if (connected_) {
    for (std::size_t i = 0; i < kPadButtonCount; ++i) state.buttons[i] = values[i] >= 0.5;
    state.stick_x = values[kPadButtonCount];
    state.stick_y = values[kPadButtonCount + 1];
    state.left_trigger = values[kPadButtonCount + 2];
    state.right_trigger = values[kPadButtonCount + 3];
  }
  return pass_on(translator_.update(state, now_us), input);
}

int64_t PagePads::wake_by_us(int64_t now_us, int64_t frame_us) const {
  const int64_t due = translator_.next_due_us();
  return connected_ ? std::min(due, now_us + frame_us) : due;
}

}  // namespace scr
