// The one read position through the program's built-in tables: items separated by commas and
// line ends, blanks around an item ignored, read in order as numbers or texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace flyboard {

// The tables are built in, so a read past their end or a text where a number belongs is a
// fault of the program itself.
class TableError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TableReader {
 public:
  // The lines of all tables in the order they are read.
  explicit TableReader(std::vector<std::string_view> lines);

  float read_single();
  int16_t read_int16();
  std::string read_text();

  std::size_t items_read() const { return read_; }
  std::size_t items_left() const { return items_.size() - read_; }

 private:
  std::string_view next_item();

  std::vector<std::string_view> items_;
  std::size_t read_ = 0;
};

}  // namespace flyboard
