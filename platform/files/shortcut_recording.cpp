/*
 * Starts and stops a GIF recording at a key press and reports it on a message stream. A start
 * takes effect at once, but a stop is only noted by toggle and carried out by the next
 * time_passed, after the recording has been given the time reached. A recording that has failed
 * ends the same way, and run_ended finishes one still going. A null recording_ means that nothing
 * is being recorded.
 */
#include "platform/files/shortcut_recording.h"

#include <iostream>
#include <stdexcept>
#include <utility>

#include "platform/files/dated_name.h"
#include "platform/files/output_file.h"

namespace scr {

ShortcutRecording::ShortcutRecording(std::string command, const GifLook& look)
    : command_(std::move(command)), look_(look), messages_(&std::cerr) {}

// Returns whether recording goes on after this press. A failed start leaves recording_ null, so
// the next press tries again.
bool ShortcutRecording::toggle() {
  if (recording_) {
    // A second press before the wait ends takes the first back.
    stop_asked_ = !stop_asked_;
    return !stop_asked_;
  }
  try {
    const std::string path = unused_dated_name(command_, ".gif");
    recording_ = std::make_unique<GifRecording>(open_output_file(path), look_, std::nullopt,
                                                command_, GifRecording::OnFailure::StopRecording);
    recording_->say_to(*messages_);
    *messages_ << command_ << ": recording to " << path << '\n';
    return true;
  } catch (const std::runtime_error& e) {
    *messages_ << command_ << ": cannot start a recording: " << e.what() << '\n';
    return false;
  }
}

void ShortcutRecording::time_passed(const Services& services, int64_t reached_us) {
  if (!recording_) return;
  recording_->time_passed(services, reached_us);
  if (stop_asked_ || recording_->failed()) stop(services, reached_us);
}

void ShortcutRecording::run_ended(const Services& services, int64_t end_us, bool) {
  if (recording_) stop(services, end_us);
}

void ShortcutRecording::stop(const Services& services, int64_t end_us) {
  if (recording_->stop(services, end_us)) {
    *messages_ << command_ << ": recording written to " << recording_->path() << '\n';
  }
  recording_.reset();
  stop_asked_ = false;
}

}  // namespace scr
