// The browser platform (Emscripten, Asyncify): the visible page on the page's canvas, keys
// from the canvas, the tone through Web Audio and program time paced by the browser's timers.
// Limitations: one program per page; tones wait for the first user gesture (the browsers'
// autoplay rule) and are skipped until then; a hidden tab's timers are slowed by the browser,
// and the program then runs slower rather than catching up.
#pragma once

#include <memory>

#include "platform/common/platform_settings.h"
#include "script/script.h"
#include "script/script_player.h"
#include "script/snapshot_sink.h"
#include "services/platform.h"

namespace scr {

// Real time: the script plays against program time as it does headless; snapshots go to
// `sink`, which must outlive the platform.
std::unique_ptr<Platform> make_page_platform(const PlatformSettings& settings, Script script,
                                             SnapshotSink& sink, PlayerSettings player);

// A platform that passes no real time (headless) made fit for a browser tab: every few
// milliseconds of work it shows the visible page and lets the browser breathe, so that the
// page stays responsive; program time is whatever `inner` makes it.
std::unique_ptr<Platform> make_page_unpaced(std::unique_ptr<Platform> inner,
                                            const PlatformSettings& settings);

}  // namespace scr
