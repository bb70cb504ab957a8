// WAYPLOT5 as the runner presents it: its name, --help line and keys.
#pragma once

#include <array>

#include "runner/runner.h"

namespace wayplot5 {

inline constexpr std::array kKeys{
    scr::HelpRow{"F1", "ask for a new cruising speed"},
    scr::HelpRow{"F2", "ask for a new course (degrees clockwise from up)"},
    scr::HelpRow{"at a question: Enter", "use the number typed (Backspace corrects)"},
};

inline constexpr scr::ProgramInfo kProgramInfo{
    .name = "WAYPLOT5",
    .command = "wayplot5",
    .summary = "dead-reckoning plot: a cross moves along its course off the plot",
    .escape_quits = false,
    .keys = kKeys,
};

}  // namespace wayplot5
