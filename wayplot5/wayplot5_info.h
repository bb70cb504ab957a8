// WAYPLOT5 as the runner presents it: its name, --help line and keys.
#pragma once

#include <array>

#include "services/program_info.h"

namespace wayplot5 {

// The third field is a blank-separated list that js_words splits, so the digits row gives twelve
// script keys under the one label "0 to 9 . -".
inline constexpr std::array kKeys{
    scr::ProgramKey{"F1", "ask for a new cruising speed", "F1"},
    scr::ProgramKey{"F2", "ask for a new course (degrees clockwise from up)", "F2"},
    scr::ProgramKey{"0 to 9 . -", "at a question: type the number", "0 1 2 3 4 5 6 7 8 9 . -"},
    scr::ProgramKey{"Backspace", "at a question: take back the last character", "Backspace"},
    scr::ProgramKey{"Enter", "at a question: use the number typed", "Enter"},
};

// On a game controller: the keys of a question but the number's own.
inline constexpr std::array kPad{
    scr::PadKey{scr::PadGroup::A, "Enter"},
    scr::PadKey{scr::PadGroup::B, "Backspace"},
};

inline constexpr scr::ProgramInfo kProgramInfo{
    .name = "WAYPLOT5",
    .command = "wayplot5",
    .summary = "dead-reckoning plot: a cross moves along its course off the plot",
    .escape_quits = false,
    .keys = kKeys,
    .pad = kPad,
};

}  // namespace wayplot5
