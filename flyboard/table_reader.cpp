/*
 * Splits the table lines into one flat list of trimmed items, then hands them out one at a time.
 * Numbers and texts share one read position, so callers must ask in exactly the stored order. A
 * failed number read has still used up its item.
 */
#include "flyboard/table_reader.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "flyboard/conversions.h"
#include "services/decimal_float.h"
#include "services/text_scan.h"

namespace flyboard {
TableReader::TableReader(std::vector<std::string_view> lines) {
  for (std::string_view line : lines) {
    std::size_t start = 0;
    while (true) {
      std::size_t comma = line.find(',', start);
      // Without a further comma the count reaches past the line's end and substr cuts it there, so
      // the last item is kept too.
      items_.push_back(scr::trim(line.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
}

std::string_view TableReader::next_item() {
  if (read_ >= items_.size()) throw TableError("read past the end of the built-in tables");
  return items_[read_++];
}

float TableReader::read_single() {
  std::string_view item = next_item();
  if (!item.empty() && item.front() == '+') item.remove_prefix(1);
  const auto [value, error] = scr::parse_decimal_float(item);
  if (error != std::errc()) {
    throw TableError("not a number in the built-in tables: \"" + std::string(item) + "\"");
  }
  return value;
}

int16_t TableReader::read_int16() {
  return round_to_int16(read_single());
}

std::string TableReader::read_text() {
  return std::string(next_item());
}

}  // namespace flyboard
