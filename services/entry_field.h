// The echo field of a number entry, on the text grid behind its prompt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "services/text_grid.h"

namespace scr {

// The field starts at the cursor and runs on across rows; it keeps its own positions so that
// Backspace can take back a character on an earlier row too.
class EntryField {
 public:
  static constexpr std::size_t kMaxLength = 255;

  explicit EntryField(TextGrid& text);

  // A character code echoed and added, unless it is a control code or the field or the screen
  // has no room left.
  void type(uint8_t ch);
  // Backspace: the last character taken back and blanked.
  void take_back();
  // Enter: the cursor to the start of the row after the field.
  void end();

  const std::string& line() const { return line_; }

 private:
  // The cell (row, column) of the field's character at `index`.
  std::pair<int, int> cell_of(std::size_t index) const;

  TextGrid& text_;
  int row_;
  int column_;
  std::string line_;
};

}  // namespace scr
