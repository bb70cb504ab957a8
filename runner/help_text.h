// What --help prints (and the page's help, ?help=1): the program, its options, its keys, the
// keys of the front ends it runs in and the script commands. The README's key tables list the
// same rows; a test holds them together.
#pragma once

#include <span>
#include <string>

#include "runner/key_tables.h"
#include "runner/options.h"
#include "services/program_info.h"

namespace scr {

// The script language's commands, one row each.
extern const std::span<const HelpRow> kScriptCommands;
// The commands of the three programs of the suite.
extern const std::span<const std::string_view> kProgramCommands;

// Natively the window's and the terminal's keys; on the page the page's.
std::string help_text(const ProgramInfo& info, Host host = Host::Native);
// The help a front end shows over the picture: the program's keys and `front_end`'s, from the
// same rows as help_text.
std::string keys_help_text(const ProgramInfo& info, FrontEndKind front_end);
// What --version prints: the command, the program's name and the suite's version, one line.
std::string version_text(const ProgramInfo& info);

}  // namespace scr
