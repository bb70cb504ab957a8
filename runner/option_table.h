// The options, one row each. The parser, --help, the page's help, the page's refusals of what
// only a native program does, and the page's list of its URL parameters all come from these rows:
// a new option is a new row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runner/options.h"

namespace scr {

enum class Applies { Native, Page, Both };

struct OptionRow {
  std::string_view name;   // without the dashes: "max-time"
  std::string_view value;  // what the help calls the value ("S"); empty for a flag
  Applies applies;
  std::string help;  // '\n' where --help starts a second line
  // Takes the option's value (empty for a flag) into the options; throws BadValue. Null for a
  // parameter the page reads itself (which program, the script's text).
  void (*set)(Options& options, std::string_view value);
  std::string_view short_name = {};    // "-h"
  std::string_view page_instead = {};  // what the page has in the option's place
};

// Thrown by a row's setter: what the option needs ("a whole number from 1 to 8").
struct BadValue {
  std::string needs;
};

const std::vector<OptionRow>& option_rows();

// The row of `name` (without the dashes) that the host has; null when it has none.
const OptionRow* find_option(std::string_view name, Host host);
bool applies_on(const OptionRow& row, Host host);

// The option as the help shows it: "--max-time S" natively, "max-time=S" on the page.
std::string option_usage(const OptionRow& row, Host host);

// The word the command line takes for a value, to write it as it would be typed.
std::string_view phosphor_word(Phosphor phosphor);
std::string_view scaling_word(Scaling scaling);
std::string_view graphics_word(TerminalGraphics graphics);

}  // namespace scr
