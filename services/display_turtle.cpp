// The turtle command strings of draw_commands: moves, pen-up prefix, colour, scale and turn.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "display.h"

namespace scr {
namespace {

constexpr double kAspect = 165.0 / 256.0;
// The pen stays within a million pixels of the screen: far enough to be off it in any direction,
// near enough that no sum can overflow.
constexpr int64_t kPenLimit = int64_t{1} << 28;  // 1/256 pixel

[[noreturn]] void fail() {
  throw IllegalFunctionCall("draw_commands");
}

// The whole pixel a pen position lies in (floor).
int32_t whole_pixel(int64_t pen) {
  return static_cast<int32_t>(pen >> 8);
}

// Nearest integer, ties to even, for the bounded offsets of a move (no library call per move).
int64_t round_half_even(double v) {
  const auto t = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(t);
  if (fraction > 0.5 || (fraction == 0.5 && (t & 1))) return t + 1;
  if (fraction < -0.5 || (fraction == -0.5 && (t & 1))) return t - 1;
  return t;
}

// cos a, sin a / k and sin a * k for every whole angle, worked out once.
struct Turn {
  double cos, sin_div_k, sin_mul_k;
};
const Turn& turn_for(int degrees) {
  static const std::array<Turn, 361> table = [] {
    std::array<Turn, 361> t{};
    for (int a = 0; a <= 360; ++a) {
      const double radians = a * std::numbers::pi / 180.0;
      t[static_cast<std::size_t>(a)] = {std::cos(radians), std::sin(radians) / kAspect,
                                        std::sin(radians) * kAspect};
    }
    return t;
  }();
  return table[static_cast<std::size_t>(degrees)];
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a command string left to right; blanks, tabs and ";" between commands are skipped.
class CommandReader {
 public:
  CommandReader(std::string_view text, std::span<const int16_t> values)
      : text_(text), values_(values) {}

  // The next command letter in upper case, or nothing at the end.
  std::optional<char> letter() {
    skip_separators();
    if (at_ >= text_.size()) return std::nullopt;
    return upper(text_[at_++]);
  }
  bool take(char letter) {
    skip_blanks();
    if (at_ < text_.size() && upper(text_[at_]) == letter) {
      ++at_;
      return true;
    }
    return false;
  }
  // A signed decimal number or "=" with the next value; nothing if neither follows.
  std::optional<int> number() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == '=') {
      ++at_;
      if (next_value_ >= values_.size()) fail();
      return values_[next_value_++];
    }
    std::size_t p = at_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    int magnitude = 0;
    const std::size_t digits_from = p;
    while (p < text_.size() && is_digit(text_[p])) {
      magnitude = magnitude * 10 + (text_[p++] - '0');
      if (magnitude > 32768) fail();  // beyond a 16-bit integer
    }
    if (p == digits_from) {
      if (p != at_) fail();  // a sign without digits
      return std::nullopt;
    }
    at_ = p;
    const int value = negative ? -magnitude : magnitude;
    if (value > 32767) fail();
    return value;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  void skip_separators() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == ';'))
      ++at_;
  }

  std::string_view text_;
  std::span<const int16_t> values_;
  std::size_t at_ = 0;
  std::size_t next_value_ = 0;
};

}  // namespace

void Display::turtle_move(int dx_units, int dy_units, bool draw) {
  const int scale = turtle_scale_ == 0 ? 4 : turtle_scale_;
  const int64_t x = int64_t{dx_units} * scale / 4, y = int64_t{dy_units} * scale / 4;
  int64_t step_x = x * 256, step_y = y * 256;
  if (turtle_angle_) {
    const auto fx = static_cast<double>(x), fy = static_cast<double>(y);
    step_x = round_half_even((fx * turn_cos_ + fy * turn_sin_div_k_) * 256);
    step_y = round_half_even((fy * turn_cos_ - fx * turn_sin_mul_k_) * 256);
  }
  const Wide from{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  pen_x_ = std::clamp(pen_x_ + step_x, -kPenLimit, kPenLimit);
  pen_y_ = std::clamp(pen_y_ + step_y, -kPenLimit, kPenLimit);
  const Wide to{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  if (draw) line(from, to, drawing_lit_, 0xFFFF);
  last_ = {static_cast<int16_t>(std::clamp<int32_t>(to.x, INT16_MIN, INT16_MAX)),
           static_cast<int16_t>(std::clamp<int32_t>(to.y, INT16_MIN, INT16_MAX))};
}

void Display::draw_commands(std::string_view commands, std::span<const int16_t> values) {
  if (!pen_valid_) {
    pen_x_ = int64_t{last_.x} * 256 + 128;
    pen_y_ = int64_t{last_.y} * 256 + 128;
    pen_valid_ = true;
  }
  touch(active_);
  CommandReader reader(commands, values);
  bool pen_up = false;  // "B": the next move only
  while (const std::optional<char> command = reader.letter()) {
    switch (*command) {
      case 'B':
        pen_up = true;
        break;
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H': {
        const int n = reader.number().value_or(1);
        int dx = 0, dy = 0;
        switch (*command) {
          case 'U':
            dy = -n;
            break;
          case 'D':
            dy = n;
            break;
          case 'L':
            dx = -n;
            break;
          case 'R':
            dx = n;
            break;
          case 'E':
            dx = n, dy = -n;
            break;
          case 'F':
            dx = n, dy = n;
            break;
          case 'G':
            dx = -n, dy = n;
            break;
          default:
            dx = -n, dy = -n;
            break;
        }
        turtle_move(dx, dy, !pen_up);
        pen_up = false;
        break;
      }
      case 'C': {
        const std::optional<int> n = reader.number();
        if (!n) fail();
        drawing_lit_ = lit(*n);
        break;
      }
      case 'S': {
        const std::optional<int> n = reader.number();
        if (!n || *n < 1 || *n > 255) fail();
        turtle_scale_ = *n;
        break;
      }
      case 'T': {
        if (!reader.take('A')) fail();
        int angle = reader.number().value_or(1);
        if (angle < -360 || angle > 360) fail();
        if (angle < 0) angle += 360;
        turtle_angle_ = angle;
        const Turn& turn = turn_for(angle);
        turn_cos_ = turn.cos;
        turn_sin_div_k_ = turn.sin_div_k;
        turn_sin_mul_k_ = turn.sin_mul_k;
        break;
      }
      default:
        fail();
    }
  }
}

}  // namespace scr
