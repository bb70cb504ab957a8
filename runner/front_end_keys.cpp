// The front ends' own keys as lines of help, from the table the front ends read.
#include "platform/common/front_end_keys.h"

#include "runner/key_tables.h"

namespace scr {

std::vector<HelpRow> front_end_keys(FrontEndKind front_end) {
  std::vector<HelpRow> rows;
  for (const FrontEndKeyRow& row : front_end_key_rows()) {
    if (row.belongs_to(front_end)) rows.push_back({row.what, row.does});
  }
  return rows;
}

}  // namespace scr
