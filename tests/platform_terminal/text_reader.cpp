/*
 * Plays terminal output into a grid of cells. One pass over the bytes moves the cursor, changes
 * the current colours, or stores a character with the colours then in force. Cursor, colours and
 * cells outlive the call, so a later apply draws over what an earlier one left.
 */
#include "tests/platform_terminal/text_reader.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/terminal/text_picture.h"

namespace scr::testing_support {
namespace {

// The list starts with one 0, so empty parameters read as {0}: a bare m resets the colours and a
// bare H goes home. "12;5" gives {12, 5}.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> out{0};
  for (const char c : parameters) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      out.back() = out.back() * 10 + (c - '0');
    } else {
      throw std::runtime_error("an unexpected parameter");
    }
  }
  return out;
}

}  // namespace

TextReader::TextReader(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

void TextReader::colours(std::string_view parameters) {
  const std::vector<int> n = numbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (n[i] == 0) {
      foreground_ = background_ = -1;
    } else if ((n[i] == 38 || n[i] == 48) && i + 1 < n.size()) {
      int& layer = n[i] == 38 ? foreground_ : background_;
      if (n[i + 1] == 2 && i + 4 < n.size()) {
        // 38;2;255;176;0 sets the foreground to 0xFFB000. The index then skips the components,
        // which would otherwise be read as renditions themselves.
        layer = (n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4];
        i += 4;
      } else if (n[i + 1] == 5 && i + 2 < n.size()) {
        layer = palette_colour(n[i + 2]);
        i += 2;
      } else {
        throw std::runtime_error("an unknown colour form");
      }
    } else {
      throw std::runtime_error("an unexpected rendition");
    }
  }
}

void TextReader::apply(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      // A sequence cut off by the end of the bytes is dropped, not kept for the next call.
      if (end >= bytes.size()) break;
      const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
      const char final = bytes[end];
      if (final == 'H') {
        const std::vector<int> n = numbers(parameters);
        // The terminal counts from 1, with 0 meaning 1, and the grid from 0: 5;20 is row 4, column
        // 19.
        row_ = std::max(n[0], 1) - 1;
        column_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
      } else if (final == 'm') {
        colours(parameters);
      } else if (final == 'J' && parameters == "2") {
        // Erased cells take the background now set, and the cursor stays put.
        for (ShownCell& c : cells_) c = {U' ', -1, background_};
      } else if (final == 'K' && parameters == "2" && row_ < rows_) {
        for (int c = 0; c < columns_; ++c) {
          cells_[static_cast<std::size_t>(row_) * columns_ + c] = {U' ', -1, background_};
        }
      }
      // Other sequences (the cursor's, the modes') draw nothing.
      i = end + 1;
      continue;
    }
    if (bytes[i] == '\x1b') {
      // A string (a query) or a two-byte sequence draws nothing.
      if (i + 1 < bytes.size() && (bytes[i + 1] == '_' || bytes[i + 1] == 'P')) {
        const std::size_t end = bytes.find("\x1b\\", i + 2);
        i = end == std::string_view::npos ? bytes.size() : end + 2;
      } else {
        i += 2;
      }
      continue;
    }
    char32_t c = byte;
    std::size_t length = 1;
    if (byte >= 0xE0) {
      // Three bytes carry 4, 6 and 6 bits: E2 A0 81 gives 0x2801, braille dot 1.
      c = ((byte & 0x0F) << 12) | ((static_cast<uint8_t>(bytes[i + 1]) & 0x3F) << 6) |
          (static_cast<uint8_t>(bytes[i + 2]) & 0x3F);
      length = 3;
    } else if (byte >= 0xC0) {
      c = ((byte & 0x1F) << 6) | (static_cast<uint8_t>(bytes[i + 1]) & 0x3F);
      length = 2;
    } else if (byte < 0x20) {
      i += 1;
      continue;
    }
    i += length;
    // There is no wrapping: after a row's last cell the cursor stands past the edge, and only
    // another character there throws.
    if (row_ >= rows_ || column_ >= columns_) throw std::runtime_error("a character off the grid");
    cells_[static_cast<std::size_t>(row_) * columns_ + column_] = {c, foreground_, background_};
    ++column_;
  }
}

std::string TextReader::text(int row, int column, int count) const {
  std::string out;
  const int end = count < 0 ? columns_ : std::min(columns_, column + count);
  for (int c = column; c < end; ++c) append_utf8(at(c, row).character, out);
  return out;
}

int braille_dots(char32_t c) {
  if (c == U' ') return 0;
  if (c >= 0x2800 && c <= 0x28FF) return static_cast<int>(c - 0x2800);
  return -1;
}

}  // namespace scr::testing_support
