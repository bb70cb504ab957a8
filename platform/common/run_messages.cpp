/*
 * Builds each message from a fixed phrase, with the path or reason put in unchanged; nothing is
 * kept between calls.
 */
#include "platform/common/run_messages.h"

namespace scr {
namespace {

// The result owns its text, so it outlives the views passed in.
std::string joined(std::string_view words, std::string_view rest) {
  std::string text(words);
  text.append(rest);
  return text;
}

}  // namespace

std::string tone_message(bool muted) {
  return muted ? "tone off" : "tone on";
}

std::string screenshot_message(std::string_view path) {
  return joined("screenshot written to ", path);
}

std::string recording_started_message(std::string_view path) {
  return joined("recording to ", path);
}

std::string recording_written_message(std::string_view path) {
  return joined("recording written to ", path);
}

std::string screenshot_failed_message(std::string_view reason) {
  return joined("could not write the screenshot: ", reason);
}

std::string recording_failed_message(std::string_view reason) {
  return joined("cannot start a recording: ", reason);
}

std::string recording_lost_message(std::string_view path) {
  // The path stands mid-sentence here, so the ending is added to what joined returns.
  return joined("the recording to ", path) + " could not be written (see standard error)";
}

}  // namespace scr
