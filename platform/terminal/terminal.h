// The terminal platform: the visible page as sixel graphics in the terminal on standard output,
// keys from standard input in raw mode, program time paced by the real clock, tones as the
// terminal's bell or not at all. For terminals that show sixel graphics, locally or over SSH.
#pragma once

#include <memory>
#include <string_view>

#include "platform/common/platform_settings.h"
#include "platform/terminal/terminal_session.h"
#include "script/script.h"
#include "services/platform.h"

namespace scr {

// Throws TerminalUnavailable when standard output is not a terminal. The script, if any, plays
// against program time as in the window; the run ends after settings.max_time_s if that is set.
// With `bell`, each tone rings the terminal's bell. `command` names the program in messages.
std::unique_ptr<Platform> make_terminal_platform(const PlatformSettings& settings, Script script,
                                                 bool bell, std::string_view command = {});

}  // namespace scr
