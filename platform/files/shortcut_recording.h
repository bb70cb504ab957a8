// The recording a key in the window starts and stops: the screen into
// "<command>-YYYYmmdd-HHMMSS.gif" in the current folder, said on standard error.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/files/gif_recording.h"
#include "recording/observed_platform.h"

namespace scr {

class ShortcutRecording final : public RunObserver, public RecordingSwitch {
 public:
  ShortcutRecording(std::string command, const GifLook& look);

  // Where it says what it does (standard error unless changed).
  void say_to(std::ostream& messages) { messages_ = &messages; }

  bool toggle() override;
  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;
  bool watches_the_view() const override { return true; }
  void picture_shown(const Display::PageBits& picture, int64_t until_us) override {
    if (recording_) recording_->picture_shown(picture, until_us);
  }

 private:
  void stop(const Services& services, int64_t end_us);

  std::string command_;
  GifLook look_;
  std::ostream* messages_;
  std::unique_ptr<GifRecording> recording_;
  bool stop_asked_ = false;  // applied where the program's current wait ends
};

}  // namespace scr
