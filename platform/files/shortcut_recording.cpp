/*
 * Starts and stops a recording from a key press, holding at most one GifRecording at a time. A
 * press starts one at once, but a stop is only marked: ending needs the Services that time_passed
 * receives. A run that ends first closes it through run_ended.
 */
#include "platform/files/shortcut_recording.h"

#include <iostream>
#include <stdexcept>
#include <utility>

#include "platform/common/run_messages.h"
#include "platform/files/dated_name.h"
#include "platform/files/output_file.h"
#include "platform/files/save_folder.h"

namespace scr {

ShortcutRecording::ShortcutRecording(std::string command, const GifLook& look,
                                     std::optional<std::string> save_dir)
    : command_(std::move(command)),
      look_(look),
      save_dir_(std::move(save_dir)),
      messages_(&std::cerr) {}

void ShortcutRecording::say(const std::string& message) {
  *messages_ << command_ << ": " << message << '\n';
  if (show_) show_(message);
}

// Returns whether recording is to go on: while one runs, a first press gives false, a second true.
bool ShortcutRecording::toggle() {
  if (recording_) {
    // A second press before the wait ends takes the first back.
    stop_asked_ = !stop_asked_;
    return !stop_asked_;
  }
  try {
    const std::string path = unused_dated_name(ready_save_folder(save_dir_), command_, ".gif");
    // If opening the file or starting the GIF throws, recording_ stays null and the next press
    // tries again.
    recording_ = std::make_unique<GifRecording>(open_output_file(path), look_, std::nullopt,
                                                command_, GifRecording::OnFailure::StopRecording);
    recording_->say_to(*messages_);
    say(recording_started_message(path));
    return true;
  } catch (const std::runtime_error& e) {
    say(recording_failed_message(e.what()));
    return false;
  }
}

void ShortcutRecording::time_passed(const Services& services, int64_t reached_us) {
  if (!recording_) return;
  recording_->time_passed(services, reached_us);
  // After a failure, stop finds the recording already stopped, so the reason is not reported
  // twice.
  if (stop_asked_ || recording_->failed()) stop(services, reached_us);
}

void ShortcutRecording::run_ended(const Services& services, int64_t end_us, bool) {
  if (recording_) stop(services, end_us);
}

void ShortcutRecording::stop(const Services& services, int64_t end_us) {
  if (recording_->stop(services, end_us)) {
    say(recording_written_message(recording_->path()));
  } else if (show_) {
    // The recording has said why on standard error already.
    show_(recording_lost_message(recording_->path()));
  }
  // Released only after path() has been read for the messages.
  recording_.reset();
  stop_asked_ = false;
}

}  // namespace scr
