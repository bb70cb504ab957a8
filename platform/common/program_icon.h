// A program's icon (services/program_info.h) in colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "services/program_info.h"

namespace scr {

// The grey levels as opaque ARGB8888 pixels, from black to `lit_argb`.
std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb);

}  // namespace scr
