#include "runner/recordings.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "platform/common/platform_settings.h"
#include "services/services.h"

namespace scr {

namespace {

// A file name as a shell takes it back: quoted unless it is plain.
std::string shell_word(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ',';
    plain = plain && ok;
  }
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

bool RunRecordings::open(const Options& options, const std::string& command) {
  command_ = command;
  const GifLook look{options.record_screen_pixels ? GifPixels::Screen : GifPixels::Window,
                     phosphor_colour(options.phosphor)};
  if (options.record_path) {
    try {
      gif_ = std::make_unique<GifRecording>(*options.record_path, look, 0, command,
                                            GifRecording::OnFailure::EndRun);
    } catch (const std::runtime_error& e) {
      std::cerr << command << ": " << e.what() << '\n';
      return false;
    }
  }
  if (options.record_keys_path) {
    keys_path_ = *options.record_keys_path;
    keys_file_.open(keys_path_, std::ios::binary | std::ios::trunc);
    if (!keys_file_) {
      std::cerr << command << ": cannot write '" << keys_path_ << "'\n";
      discard();
      return false;
    }
    replay_command_ = command + " --headless --script " + shell_word(keys_path_);
  }
  if (!options.headless) shortcut_ = std::make_unique<ShortcutRecording>(command, look);
  return true;
}

void RunRecordings::attach(ObservedPlatform& platform, Services& services, std::ostream& messages) {
  // The key recorder watches each fresh start of the program; the rest watch the whole run.
  keys_ = std::make_unique<KeyRecorder>(services.keyboard(), replay_command_, &history_);
  platform.add(*keys_);
  if (messages_ != nullptr) return;
  messages_ = &messages;
  if (gif_) {
    gif_->say_to(messages);
    platform.add(*gif_);
  }
  if (shortcut_) {
    shortcut_->say_to(messages);
    platform.add(*shortcut_);
  }
}

void RunRecordings::detach_keys(ObservedPlatform& platform) {
  if (!keys_) return;
  platform.remove(*keys_);
  keys_.reset();
}

int RunRecordings::finish(ObservedPlatform& platform, const Services& services, int status) {
  platform.end_run(services);
  if (gif_ && gif_->failed()) status = 2;
  if (keys_file_.is_open()) {
    keys_file_ << history_.text(replay_command_);
    keys_file_.close();
    if (!keys_file_) {
      *messages_ << command_ << ": cannot write '" << keys_path_ << "'\n";
      status = 2;
    }
  }
  // The recorder lets go of the keyboard while the services it belongs to still exist.
  detach_keys(platform);
  return status;
}

void RunRecordings::discard() {
  if (gif_) gif_->discard();
  gif_.reset();
  if (keys_file_.is_open()) {
    keys_file_.close();
    std::remove(keys_path_.c_str());
  }
}

}  // namespace scr
