// The browser platform (Emscripten, Asyncify): the visible page on the page's canvas, keys
// from the page, the tone through Web Audio and program time paced by the browser's timers
// (page_platform.cpp).
#pragma once

#include <memory>
#include <string_view>

#include "platform/common/backend.h"
#include "platform/common/platform_settings.h"
#include "services/platform.h"

namespace scr {

// Real time: the script plays against program time as it does headless; snapshots go to
// context.sink.
std::unique_ptr<Platform> make_page_platform(BackendContext context);

// A platform that passes no real time (headless) made fit for a browser tab: every few
// milliseconds of work it shows the visible page and lets the browser breathe, so that the
// page stays responsive; program time is whatever `inner` makes it.
std::unique_ptr<Platform> make_page_unpaced(std::unique_ptr<Platform> inner,
                                            const PlatformSettings& settings,
                                            std::string_view command);

}  // namespace scr
