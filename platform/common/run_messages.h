// The words a front end shows for a moment (FrontEnd::show_message) and says on standard error
// after "<command>: ": files written, writes that failed, the tone turned off. Every front end
// takes them from here, so that the window, the page and the terminal say the same.
#pragma once

#include <string>
#include <string_view>

namespace scr {

std::string tone_message(bool muted);  // "tone off", "tone on"

// `path` as written, in full.
std::string screenshot_message(std::string_view path);         // "screenshot written to PATH"
std::string recording_started_message(std::string_view path);  // "recording to PATH"
std::string recording_written_message(std::string_view path);  // "recording written to PATH"

// "could not write the screenshot: REASON", "cannot start a recording: REASON".
std::string screenshot_failed_message(std::string_view reason);
std::string recording_failed_message(std::string_view reason);
// "the recording to PATH could not be written (see standard error)"
std::string recording_lost_message(std::string_view path);

}  // namespace scr
