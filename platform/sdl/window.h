// The window platform (SDL2): the visible page in a window, the keyboard, the tone and real-time
// pacing of program time.
#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/common/platform_settings.h"
#include "script/observed_platform.h"
#include "script/script.h"
#include "services/platform.h"

namespace scr {

class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws DisplayUnavailable when no display can be opened. The script, if any, plays against
// program time as it does headless; the run ends after settings.max_time_s if that is set.
// Shift+F12 turns `recording` (if any) on and off; the title says when it records.
std::unique_ptr<Platform> make_window_platform(const PlatformSettings& settings, Script script,
                                               std::string_view title, std::string_view command,
                                               RecordingSwitch* recording = nullptr);

}  // namespace scr
