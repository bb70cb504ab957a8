// Basic types shared by the screen services and the programs that call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace scr {

constexpr int kWidth = 720;
constexpr int kHeight = 348;
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

// Colour numbers: only whether the low 8 bits are zero counts; -1 is the foreground (lit).
constexpr int16_t kForeground = -1;
constexpr int16_t kBackground = 0;

// draw_line shapes and place_image actions.
constexpr int kLine = 0;
constexpr int kBox = 1;
constexpr int kFilledBox = 2;
constexpr int kActionOr = 0;
constexpr int kActionAnd = 1;
constexpr int kActionInvertedCopy = 2;
constexpr int kActionCopy = 3;
constexpr int kActionXor = 4;

// print_text / print_number: stay behind the text, or move to column 1 of the next row.
enum class LineEnd : bool { Stay = false, NewLine = true };

// A point handed to a drawing operation, in one of its three forms.
struct Point {
  enum class Form : uint8_t { Absolute, Single, Relative };
  Form form = Form::Absolute;
  int16_t x = 0, y = 0;  // Absolute and Relative
  float fx = 0, fy = 0;  // Single, rounded to the nearest pixel, ties to even
};
// Absolute 16-bit point.
constexpr Point pt(int16_t x, int16_t y) {
  return {Point::Form::Absolute, x, y, 0, 0};
}
// Absolute single-precision point.
constexpr Point ptf(float x, float y) {
  return {Point::Form::Single, 0, 0, x, y};
}
// Offset from the last point (first point) or from the resolved first point (second point).
constexpr Point rel(int16_t dx, int16_t dy) {
  return {Point::Form::Relative, dx, dy, 0, 0};
}
// The last point itself, as "draw_line from the last point to ..." needs.
constexpr Point last_point() {
  return rel(0, 0);
}

struct PixelXY {
  int16_t x = 0, y = 0;
  friend bool operator==(PixelXY, PixelXY) = default;
};

// A captured screen rectangle. Bytes, all words 16-bit little-endian: word 0 width, word 1
// height, then the rows top to bottom, ceil(width / 8) bytes each, leftmost pixel in the most
// significant bit, 1 = lit, unused bits of a row's last byte 0. The capacity is fixed when the
// buffer is made, as the programs reserve it.
class ImageBuffer {
 public:
  explicit ImageBuffer(std::size_t capacity_words) : bytes_(capacity_words * 2, 0) {}
  static constexpr std::size_t size_for(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * static_cast<std::size_t>((width + 7) / 8);
  }
  std::size_t capacity_bytes() const { return bytes_.size(); }
  int width() const { return bytes_.size() < 4 ? 0 : bytes_[0] | (bytes_[1] << 8); }
  int height() const { return bytes_.size() < 4 ? 0 : bytes_[2] | (bytes_[3] << 8); }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Thrown by a service given an argument out of its range ("Illegal function call").
class IllegalFunctionCall : public std::runtime_error {
 public:
  explicit IllegalFunctionCall(std::string place)
      : std::runtime_error("Illegal function call in " + place), place_(std::move(place)) {}
  const std::string& place() const { return place_; }

 private:
  std::string place_;
};

// Thrown to end the program from anywhere (end_program, a closed window, the end of a run).
struct ProgramExit {
  int status = 0;
  // When a platform ends the run while time passes: the program time it ended at (-1 when it
  // cannot tell), so that recordings of the run end where it did.
  int64_t at_us = -1;
};

}  // namespace scr
