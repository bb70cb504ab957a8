// FLYBOARD as the runner presents it: its name, --help line and keys.
#pragma once

#include <array>

#include "services/program_info.h"

namespace flyboard {

// Constant data that describes the program to the runner: a key table, whose length follows from
// its entries, and a record that refers to it. The table is only a description, so a change to the
// key handling has to be repeated here by hand.
inline constexpr std::array kKeys{
    scr::ProgramKey{"Left / Right", "turn rate -1 / +1 degree a step (-20 to 20)", "Left Right"},
    scr::ProgramKey{"Up / Down", "velocity +1 / -1 pixel a step (1 to 10)", "Up Down"},
    scr::ProgramKey{"Page Up / Page Down", "move the menu highlight right / left", "PgUp PgDn"},
    scr::ProgramKey{"Enter", "open the menu's list; the flight stops meanwhile", "Enter"},
    scr::ProgramKey{"in a list: Page Up / Page Down", "move the bar up / down", "PgUp PgDn"},
    scr::ProgramKey{"in a list: Alt+Q", "close the list (no other key does)", "Alt+Q"},
    scr::ProgramKey{"Alt+Q", "end the program", "Alt+Q"},
    scr::ProgramKey{"F2", "end the program, at any time", "F2"},
};

// On a game controller: B closes a list, and outside one ends the program, so it is held.
inline constexpr std::array kPad{
    scr::PadKey{scr::PadGroup::Arrows, "Up Down Left Right"},
    scr::PadKey{scr::PadGroup::A, "Enter"},
    scr::PadKey{scr::PadGroup::Shoulders, "PgUp PgDn"},
    scr::PadKey{scr::PadGroup::B, "Alt+Q", true},
};

inline constexpr scr::ProgramInfo kProgramInfo{
    .name = "FLYBOARD",
    .command = "flyboard",
    .summary = "demonstration flight display: menu bar, coastline map and ownship",
    .escape_quits = false,
    .keys = kKeys,
    .pad = kPad,
};

}  // namespace flyboard
