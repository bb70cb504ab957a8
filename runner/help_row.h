// One line of --help (and one row of the README's tables): keys, an option or a script command,
// and what it does.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scr {

struct HelpRow {
  std::string_view what;  // "Page Up / Page Down", "--scale N"
  std::string_view does;  // may hold '\n' for a second line
};

// Two columns: `what` indented, `does` in a column of its own (on the next line when `what` is
// too long for it).
void append_help_row(std::string& text, std::string_view what, std::string_view does);
void append_help_rows(std::string& text, std::span<const HelpRow> rows);

}  // namespace scr
