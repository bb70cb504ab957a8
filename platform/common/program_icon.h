// A program's icon: a square of grey levels from the program's own picture, 0 dark to 255 fully
// lit, shown in a phosphor's colour on black, and how opaque each pixel is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace scr {

struct ProgramIcon {
  int size = 0;                    // pixels across and down; 0: none
  std::span<const uint8_t> grey;   // size x size, rows top to bottom
  std::span<const uint8_t> alpha;  // the same, 0 clear to 255 opaque; empty: opaque
};

// The grey levels as ARGB8888 pixels (not premultiplied), from black to `lit_argb`, opaque or as
// opaque as `alpha` says where it has a level for each.
std::vector<uint32_t> tinted_argb(std::span<const uint8_t> grey, uint32_t lit_argb,
                                  std::span<const uint8_t> alpha = {});

}  // namespace scr
