/*
 * Gathers a GIF in memory between two presses. toggle() builds the encoder and recorder at once
 * but only marks a stop, which the next time_passed() or run_ended() carries out.
 */
#include "platform/web/page_recording.h"

#include "platform/web/page_bridge.h"
#include "services/services.h"

namespace scr {

// The encoder's callback captures this, so a Going must stay where it was built; going_ holds it
// by pointer.
PageRecording::Going::Going(uint32_t lit_rgb)
    : encoder(2, 3, lit_rgb,
              [this](const uint8_t* data, std::size_t length) {
                bytes.insert(bytes.end(), data, data + length);
              }),
      recorder(encoder, std::nullopt) {}

bool PageRecording::toggle() {
  if (going_) {
    // A second press before the wait ends takes the first back.
    stop_asked_ = !stop_asked_;
    return !stop_asked_;
  }
  const int shown = scr_page_phosphor_shown();
  const Phosphor phosphor =
      shown >= 0 && shown < kPhosphorCount ? static_cast<Phosphor>(shown) : phosphor_;
  going_ = std::make_unique<Going>(phosphor_colour(phosphor));
  return true;
}

void PageRecording::time_passed(const Services& services, int64_t reached_us) {
  if (!going_) return;
  going_->recorder.time_passed(services.display(), reached_us);
  // Checked after the time is recorded, so the wait in which the stop was asked is still in the
  // GIF.
  if (stop_asked_ || going_->bytes.size() > kMostBytes) stop(services, reached_us);
}

void PageRecording::run_ended(const Services& services, int64_t end_us, bool) {
  if (going_) stop(services, end_us);
}

void PageRecording::stop(const Services& services, int64_t end_us) {
  going_->recorder.finish(services.display(), end_us);
  scr_page_recording(0);
  scr_page_recorded(going_->bytes.data(), static_cast<int>(going_->bytes.size()));
  going_.reset();
  stop_asked_ = false;
}

}  // namespace scr
