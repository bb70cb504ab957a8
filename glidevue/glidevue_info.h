// GLIDEVUE as the runner presents it: its name, --help line and keys.
#pragma once

#include <array>

#include "services/program_info.h"

namespace glidevue {

inline constexpr std::array kKeys{
    scr::ProgramKey{"Escape", "end the program (it reads no other keys)", "Esc"},
};

// On a game controller: B, held, ends the program.
inline constexpr std::array kPad{
    scr::PadKey{scr::PadGroup::B, "Esc", true},
};

inline constexpr scr::ProgramInfo kProgramInfo{
    .name = "GLIDEVUE",
    .command = "glidevue",
    .summary = "approach display: a runway in perspective, a missed approach, again",
    .escape_quits = true,
    .keys = kKeys,
    .pad = kPad,
};

}  // namespace glidevue
