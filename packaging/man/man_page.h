// A program's manual page (section 6), made of the tables --help is made of, so that the two
// never differ: the options, the program's keys, the window's and the terminal's keys and the
// script commands, with the program's description, the exit status, files and examples.
#pragma once

#include <string>
#include <string_view>

#include "packaging/man/program_prose.h"
#include "services/program_info.h"

namespace man {

// What the page's title line says of the release.
struct Edition {
  std::string_view version;  // "1.0.0"
  std::string_view date;     // "2026-12-22"
};

// The page as roff for the man macros.
std::string man_page(const scr::ProgramInfo& info, const ProgramProse& prose,
                     const Edition& edition);

}  // namespace man
