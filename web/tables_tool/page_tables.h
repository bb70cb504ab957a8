// The page's tables as a script the page loads before its own: the programs with their keys
// (and the script keys each stands for), the page's own keys and its URL parameters. They are
// the programs' and the runner's tables, written out at build time, so the page holds no copy.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "services/program_info.h"

namespace scr {

// `text` as a JavaScript string literal; line ends become blanks (the page has no columns).
std::string js_string(std::string_view text);

// The script: `const PAGE_TABLES = {...};`.
std::string page_tables_script(std::span<const ProgramInfo* const> programs);

}  // namespace scr
