// A program's icon: a square of grey levels from the program's own picture, 0 dark to 255 fully
// lit, shown in a phosphor's colour on black.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace scr {

struct ProgramIcon {
  int size = 0;                   // pixels across and down; 0: none
  std::span<const uint8_t> grey;  // size x size, rows top to bottom
};

// The grey levels as opaque ARGB8888 pixels, from black to `lit_argb`.
std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb);

}  // namespace scr
