// The recording a key in the window starts and stops: the screen into
// "<command>-YYYYmmdd-HHMMSS.gif" in the save folder (save_folder.h), said on standard error and
// shown by the front end.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/gif_recording.h"
#include "recording/observed_platform.h"

namespace scr {

class ShortcutRecording final : public RunObserver, public RecordingSwitch {
 public:
  // `save_dir` is --save-dir, if given.
  ShortcutRecording(std::string command, const GifLook& look, std::optional<std::string> save_dir);

  // Where it says what it does (standard error unless changed).
  void say_to(std::ostream& messages) { messages_ = &messages; }

  bool toggle() override;
  void show_messages_with(std::function<void(const std::string&)> show) override {
    show_ = std::move(show);
  }
  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;
  bool watches_the_view() const override { return true; }
  void picture_shown(const Display::PageBits& picture, int64_t until_us) override {
    if (recording_) recording_->picture_shown(picture, until_us);
  }

 private:
  void stop(const Services& services, int64_t end_us);
  void say(const std::string& message);

  std::string command_;
  GifLook look_;
  std::optional<std::string> save_dir_;
  std::function<void(const std::string&)> show_;
  std::ostream* messages_;
  std::unique_ptr<GifRecording> recording_;
  bool stop_asked_ = false;  // applied where the program's current wait ends
};

}  // namespace scr
