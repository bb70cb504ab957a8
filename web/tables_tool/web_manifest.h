// A program's web app manifest: what a phone needs to put the program's page on its home screen
// and open it full screen, named and pictured as the program is everywhere else.
#pragma once

#include <span>
#include <string>

#include "services/program_info.h"

namespace scr {

// The icon sizes the manifest lists (icons/<program>-<size>.png beside it).
inline constexpr int kManifestIconSizes[] = {256, 512};

// The manifest of `info`'s page, as JSON.
std::string web_manifest(const ProgramInfo& info);

}  // namespace scr
