// What a terminal shows for the bytes the text picture sends: cursor moves, colours (24-bit and
// 256-colour) and UTF-8 characters, read back into a grid of cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scr::testing_support {

struct ShownCell {
  char32_t character = U' ';
  int foreground = -1, background = -1;  // 0xRRGGBB or 256-colour index + 0x1000000; -1 default
  bool operator==(const ShownCell&) const = default;
};

class TextReader {
 public:
  TextReader(int columns, int rows);
  void apply(std::string_view bytes);
  const ShownCell& at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
  }
  // Row `row`'s characters from `column` on, `count` of them, in UTF-8.
  std::string text(int row, int column = 0, int count = -1) const;
  const std::vector<ShownCell>& cells() const { return cells_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  void colours(std::string_view parameters);
  int columns_, rows_;
  std::vector<ShownCell> cells_;
  int row_ = 0, column_ = 0;
  int foreground_ = -1, background_ = -1;
};

// The 256-colour index `n` as TextReader keeps it.
constexpr int palette_colour(int n) {
  return 0x1000000 + n;
}

// The dots of a braille character (bit 0 dot 1, ... bit 7 dot 8); -1 for anything else, 0 for
// a space.
int braille_dots(char32_t c);

}  // namespace scr::testing_support
