#include "services/entry_field.h"

#include "services/types.h"

namespace scr {

EntryField::EntryField(TextGrid& text) : text_(text) {
  if (text_.wrap_pending()) text_.new_line();  // the prompt filled its last row
  row_ = text_.row();
  column_ = text_.column();
}

std::pair<int, int> EntryField::cell_of(std::size_t index) const {
  const int offset = column_ - 1 + static_cast<int>(index);
  return std::pair{row_ + offset / kColumns, offset % kColumns + 1};
}

void EntryField::type(uint8_t ch) {
  if (ch < 32 || ch == 127 || line_.size() >= kMaxLength) return;
  auto [row, column] = cell_of(line_.size());
  if (row == kRows && row_ < kRows) {
    // The field runs off the scrolling area: scroll it up one row and follow it.
    text_.set_cursor(kRows - 1, 1);
    text_.new_line();
    --row_;
    --row;
  }
  if (row > kRows) return;  // no room left on the screen for the echo
  text_.put_char_at(row, column, static_cast<char>(ch));
  line_.push_back(static_cast<char>(ch));
  const auto [next_row, next_column] = cell_of(line_.size());
  text_.set_cursor(next_row, next_column);
}

void EntryField::take_back() {
  if (line_.empty()) return;
  line_.pop_back();
  const auto [row, column] = cell_of(line_.size());
  text_.put_char_at(row, column, ' ');
  text_.set_cursor(row, column);
}

void EntryField::end() {
  const int last_row = line_.empty() ? row_ : cell_of(line_.size() - 1).first;
  text_.set_cursor(last_row, 1);
  text_.new_line();
}

}  // namespace scr
