// A program's icon (services/program_info.h) in colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "services/program_info.h"

namespace scr {

// The grey levels as ARGB8888 pixels (not premultiplied), from black to `lit_argb`, opaque or as
// opaque as `alpha` says where it has a level for each.
std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb,
                                  std::span<const uint8_t> alpha = {});

}  // namespace scr
