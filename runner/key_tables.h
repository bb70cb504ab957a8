// The keys the help, the README, the page's key table and its buttons list: each program's own
// keys, and the keys the front ends keep for themselves.
#pragma once

#include <string_view>
#include <vector>

#include "platform/common/front_end_keys.h"
#include "runner/help_row.h"
#include "services/program_info.h"

namespace scr {

// The lines of help of one front end's keys (platform/common/front_end_keys.h), in the table's
// order.
std::vector<HelpRow> front_end_keys(FrontEndKind front_end);

}  // namespace scr
