// The recording the page's Record button (and Shift+F12) starts and stops: what the canvas shows,
// with the same frames and bytes as a recording made in the window (GifEncoder at the window's
// 2 x 3 pixels), kept in memory and handed to the page to download when it stops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/gif_encoder.h"
#include "platform/common/platform_settings.h"
#include "recording/observed_platform.h"
#include "recording/screen_recorder.h"

namespace scr {

class PageRecording final : public RunObserver, public RecordingSwitch {
 public:
  // Lit pixels in the phosphor the page shows when a recording starts (`phosphor` when it tells
  // none).
  explicit PageRecording(Phosphor phosphor) : phosphor_(phosphor) {}

  // As in the window, the recording starts and stops where the program's current wait ends.
  bool toggle() override;
  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;
  // What was shown, as the window's recording keeps it (pictures while going back included).
  bool watches_the_view() const override { return true; }
  void picture_shown(const Display::PageBits& picture, int64_t until_us) override {
    if (going_) going_->recorder.time_passed(picture, until_us);
  }

 private:
  // A recording longer than this (hours of a changing picture) stops by itself: the page's
  // memory is not boundless.
  static constexpr std::size_t kMostBytes = std::size_t{256} << 20;

  struct Going {
    explicit Going(uint32_t lit_rgb);
    std::vector<uint8_t> bytes;
    GifEncoder encoder;
    ScreenRecorder recorder;
  };
  void stop(const Services& services, int64_t end_us);

  Phosphor phosphor_;
  std::unique_ptr<Going> going_;
  bool stop_asked_ = false;
};

}  // namespace scr
