// The keys the help, the README, the page's key table and its buttons list: each program's own
// keys, and the keys the front ends keep for themselves.
#pragma once

#include <string_view>
#include <vector>

#include "platform/common/front_end_keys.h"
#include "runner/help_row.h"

namespace scr {

// A key (or keys) a program reads.
struct ProgramKey {
  std::string_view what;  // "Page Up / Page Down"
  std::string_view does;
  // The same keys as a script's `key` line names them, blank-separated ("PgUp PgDn").
  std::string_view script_keys;
};

// The lines of help of one front end's keys (platform/common/front_end_keys.h), in the table's
// order.
std::vector<HelpRow> front_end_keys(FrontEndKind front_end);

}  // namespace scr
