// What --help prints: the program, its keys, the window's keys, the options and the script
// commands. The README's key tables list the same rows; a test holds them together.
#pragma once

#include <span>
#include <string>

#include "runner/runner.h"

namespace scr {

// Keys the window handles itself; the program never receives them.
extern const std::span<const HelpRow> kWindowKeys;
// The script language's commands, one row each.
extern const std::span<const HelpRow> kScriptCommands;
// The commands of the three programs of the suite.
extern const std::span<const std::string_view> kProgramCommands;

std::string help_text(const ProgramInfo& info);
// What --version prints: the command, the program's name and the suite's version, one line.
std::string version_text(const ProgramInfo& info);

}  // namespace scr
