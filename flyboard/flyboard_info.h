// FLYBOARD as the runner presents it: its name, --help line and keys.
#pragma once

#include <array>

#include "runner/runner.h"

namespace flyboard {

inline constexpr std::array kKeys{
    scr::HelpRow{"Left / Right", "turn rate -1 / +1 degree a step (-20 to 20)"},
    scr::HelpRow{"Up / Down", "velocity +1 / -1 pixel a step (1 to 10)"},
    scr::HelpRow{"Page Up / Page Down", "move the menu highlight right / left"},
    scr::HelpRow{"Enter", "open the menu's list; the flight stops meanwhile"},
    scr::HelpRow{"in a list: Page Up / Page Down", "move the bar up / down"},
    scr::HelpRow{"in a list: Alt+Q", "close the list (no other key does)"},
    scr::HelpRow{"Alt+Q", "end the program"},
    scr::HelpRow{"F2", "end the program, at any time"},
};

inline constexpr scr::ProgramInfo kProgramInfo{
    .name = "FLYBOARD",
    .command = "flyboard",
    .summary = "demonstration flight display: menu bar, coastline map and ownship",
    .escape_quits = false,
    .keys = kKeys,
};

}  // namespace flyboard
