// The turtle command strings of draw_commands: moves, pen-up prefix, colour, scale and turn.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

#include "services/display.h"
#include "services/display_internals.h"
#include "services/display_turtle_motion.h"
#include "services/text_scan.h"

namespace scr {

using display_internals::kStampValues;
namespace {

using namespace turtle;

// Thrown while the operations run, so what earlier ones drew and changed stays.
[[noreturn]] void fail() {
  throw IllegalFunctionCall("draw_commands");
}

// Only ASCII letters change; other bytes come back as they are.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where the string stops making sense; the operations before it still run.
struct Unreadable {};

// A number as written: absent, a literal, or "=" (the value_index-th value at call time).
struct Number {
  bool present = false;
  // Counts the "=" signs from 0 in reading order: in "U=R=" the U gets 0 and the R gets 1.
  int32_t value_index = -1;
  int32_t literal = 0;
};

// Reads a command string left to right; blanks, tabs and ";" between commands are skipped.
class CommandReader {
 public:
  explicit CommandReader(std::string_view text) : text_(text) {}

  // The next command letter in upper case, or nothing at the end.
  std::optional<char> letter() {
    // A ";" is passed over here only. Inside a command just blanks and tabs are, so "T A5" reads
    // as a turn but "T;A5" does not.
    skip_separators();
    if (at_ >= text_.size()) return std::nullopt;
    return upper(text_[at_++]);
  }
  // Consumes the letter only if it matches, in either case.
  bool take(char letter) {
    skip_blanks();
    if (at_ < text_.size() && upper(text_[at_]) == letter) {
      ++at_;
      return true;
    }
    return false;
  }
  // A signed decimal number or "=" with the next value; nothing if neither follows.
  Number number() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == '=') {
      ++at_;
      return {true, next_value_++, 0};
    }
    // Looks ahead with p; at_ moves only once a whole number is accepted.
    std::size_t p = at_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    int magnitude = 0;
    const std::size_t digits_from = p;
    while (p < text_.size() && is_digit(text_[p])) {
      magnitude = magnitude * 10 + (text_[p++] - '0');
      // Checked after every digit, so magnitude cannot overflow however long the digits run. 32768
      // passes for now because -32768 is valid.
      if (magnitude > 32768) throw Unreadable{};  // beyond a 16-bit integer
    }
    if (p == digits_from) {
      if (p != at_) throw Unreadable{};  // a sign without digits
      // No number here: the next character is left for letter(), so "UR5" is a U without a number,
      // then R5.
      return {};
    }
    at_ = p;
    const int value = negative ? -magnitude : magnitude;
    // Only +32768 is left to refuse: "U-32768" can be read, "U32768" cannot.
    if (value > 32767) throw Unreadable{};
    return {true, -1, value};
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
  std::size_t at_ = 0;
  int32_t next_value_ = 0;
};

using display_internals::TurtleOp;

// Overwrites the placeholder value and number given by the callers; a value of -1 marks the
// literal as the one to use.
TurtleOp with_number(TurtleOp op, Number n) {
  op.value = n.value_index;
  op.number = n.literal;
  return op;
}

// One unit of each move letter; "H" is the last, up and left.
struct MoveDirection {
  char letter;
  int8_t x, y;
};
// Rows count downwards, so "U" has a negative y.
constexpr std::array<MoveDirection, 8> kMoveDirections{{{'U', 0, -1},
                                                        {'D', 0, 1},
                                                        {'L', -1, 0},
                                                        {'R', 1, 0},
                                                        {'E', 1, -1},
                                                        {'F', 1, 1},
                                                        {'G', -1, 1},
                                                        {'H', -1, -1}}};

const MoveDirection* move_direction(char letter) {
  for (const MoveDirection& direction : kMoveDirections)
    if (direction.letter == letter) return &direction;
  return nullptr;
}

// A move of one unit when no number follows.
TurtleOp read_move(CommandReader& reader, const MoveDirection& direction, bool pen_up) {
  Number n = reader.number();
  // Only an absent number becomes 1. A written "U0" stays a move of no length, which still draws
  // the pixel the pen is on.
  if (!n.present) n.literal = 1;
  return with_number({TurtleOp::Kind::Move, !pen_up, direction.x, direction.y, -1, 0}, n);
}

TurtleOp read_colour(CommandReader& reader) {
  const Number n = reader.number();
  if (!n.present) throw Unreadable{};
  return with_number({TurtleOp::Kind::Colour}, n);
}

TurtleOp read_scale(CommandReader& reader) {
  const Number n = reader.number();
  // A literal can be judged now, but an "=" is known only at call time, so run_commands checks its
  // range.
  if (!n.present || (n.value_index < 0 && (n.literal < 1 || n.literal > 255))) throw Unreadable{};
  return with_number({TurtleOp::Kind::Scale}, n);
}

// "TA", a turn of one degree when no number follows.
TurtleOp read_turn(CommandReader& reader) {
  if (!reader.take('A')) throw Unreadable{};
  Number n = reader.number();
  if (!n.present) n.literal = 1;
  if (n.value_index < 0 && (n.literal < -360 || n.literal > 360)) throw Unreadable{};
  return with_number({TurtleOp::Kind::Turn}, n);
}

// The operation of a command letter other than "B", with what follows it.
TurtleOp read_op(CommandReader& reader, char command, bool pen_up) {
  if (const MoveDirection* direction = move_direction(command))
    return read_move(reader, *direction, pen_up);
  switch (command) {
    case 'C':
      return read_colour(reader);
    case 'S':
      return read_scale(reader);
    case 'T':
      return read_turn(reader);
    default:
      throw Unreadable{};
  }
}

// Once this many strings are held, each new one replaces a slot in turn.
constexpr std::size_t kProgramSlots = 16;

}  // namespace

// Moves the pen in 1/256 pixel but draws between whole pixels. The fraction stays in the pen, so
// rounding to pixels does not add up over a string of moves.
void Display::turtle_move(int dx_units, int dy_units, bool draw) {
  const Turn turn{turn_cos_, turn_sin_div_k_, turn_sin_mul_k_};
  // Without an angle the step is pure integer arithmetic: 10 units right at scale 4 add 10 * 256 =
  // 2560 to pen_x_. An angle of 0 counts as set and goes through the turn factors.
  const Step step = move_step(dx_units, dy_units, turtle_scale_, turtle_angle_ ? &turn : nullptr);
  const Wide from{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  // Clamped before the conversion to whole pixels, so the result fits 32 bits and repeated moves
  // cannot overflow the sum.
  pen_x_ = std::clamp(pen_x_ + step.x, -kPenLimit, kPenLimit);
  pen_y_ = std::clamp(pen_y_ + step.y, -kPenLimit, kPenLimit);
  const Wide to{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  if (draw) {
    const auto on_screen = [](Wide p) {
      return p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight;
    };
    // line_on_screen does not clip each pixel, so both ends must be on the screen; the line
    // between them then is too.
    if (on_screen(from) && on_screen(to))
      line_on_screen(from, to, drawing_lit_);
    else
      line(from, to, drawing_lit_, 0xFFFF);
  }
  // last_ holds 16 bits while the pen may be further out: x = 40000 is stored as 32767, and the
  // pen keeps the real position.
  last_ = {static_cast<int16_t>(std::clamp<int32_t>(to.x, INT16_MIN, INT16_MAX)),
           static_cast<int16_t>(std::clamp<int32_t>(to.y, INT16_MIN, INT16_MAX))};
}

void Display::compile_commands(std::string_view commands, std::vector<TurtleOp>& ops) {
  CommandReader reader(commands);
  // Lasts through colour, scale and turn: in "BC1U5R5" the U moves without drawing and the R
  // draws. A "B" with no move after it has no effect.
  bool pen_up = false;  // "B": the next move only
  try {
    while (const std::optional<char> command = reader.letter()) {
      if (*command == 'B') {
        pen_up = true;
        continue;
      }
      ops.push_back(read_op(reader, *command, pen_up));
      if (ops.back().kind == TurtleOp::Kind::Move) pen_up = false;
    }
  } catch (const Unreadable&) {
    // Reading ends at the first thing that makes no sense, but the fault waits for the run: "U5Q"
    // becomes a move and a Fail, so the line is drawn before the exception.
    ops.push_back({TurtleOp::Kind::Fail});
  }
}

// The reference points into the vector, and a later call may grow it or refill the slot, so use it
// before asking for another program.
const Display::TurtleProgram& Display::turtle_program(std::string_view commands) {
  for (const TurtleProgram& program : scratch_->turtle.programs)
    if (program.text == commands) return program;
  if (scratch_->turtle.programs.size() < kProgramSlots) {
    scratch_->turtle.programs.emplace_back();
    // While the table grows, the slot to fill is the one just added; after the last, the turn
    // wraps to 0.
    scratch_->turtle.next_program_slot = scratch_->turtle.programs.size() - 1;
  }
  TurtleProgram& slot = scratch_->turtle.programs[scratch_->turtle.next_program_slot];
  scratch_->turtle.next_program_slot = (scratch_->turtle.next_program_slot + 1) % kProgramSlots;
  // Empty text with no operations is a true reading of "", should anything below throw.
  slot.text.clear();
  slot.ops.clear();
  slot.stampable = false;
  try {
    compile_commands(commands, slot.ops);
    // Stored only after the operations are complete, so a lookup cannot match a half-read slot.
    slot.text.assign(commands);
    slot.id = ++scratch_->turtle.readings;
    slot.value_count = 0;
    bool draws = false;
    for (const TurtleOp& op : slot.ops) {
      // Highest index plus one; a literal's -1 adds nothing. "U=R=" gives 2.
      slot.value_count = std::max(slot.value_count, op.value + 1);
      draws = draws || (op.kind == TurtleOp::Kind::Move && op.draw);
    }
    slot.stampable = draws && slot.value_count <= kStampValues;
  } catch (...) {
    slot.text.clear();
    slot.ops.clear();
    throw;
  }
  return slot;
}

void Display::draw_commands(std::string_view commands, std::span<const int16_t> values) {
  if (!pen_valid_) {
    // A pen without a valid position starts at the centre of the last pixel: x = 5 gives 5 * 256 +
    // 128 = 1408, which floors back to 5.
    pen_x_ = int64_t{last_.x} * 256 + 128;
    pen_y_ = int64_t{last_.y} * 256 + 128;
    pen_valid_ = true;
  }
  touch(active_);
  const TurtleProgram& program = turtle_program(commands);
  // Either branch leaves the same pixels, pen, colour, scale and angle; without a usable stamp the
  // operations run one by one.
  if (const TurtleStamp* stamp = stamp_for(program, values))
    apply_stamp(*stamp);
  else
    run_commands(program, values);
}

void Display::run_commands(const TurtleProgram& program, std::span<const int16_t> values) {
  for (const TurtleOp& op : program.ops) {
    int n = op.number;
    if (op.value >= 0) {
      // Tested when the operation is reached, so with too few values the lines before it are still
      // drawn.
      if (static_cast<std::size_t>(op.value) >= values.size()) fail();
      n = values[static_cast<std::size_t>(op.value)];
    }
    switch (op.kind) {
      case TurtleOp::Kind::Move:
        // A negative count reverses the direction: "U-5" goes down 5 units.
        turtle_move(op.sign_x * n, op.sign_y * n, op.draw);
        break;
      case TurtleOp::Kind::Colour:
        drawing_lit_ = lit(n);
        break;
      case TurtleOp::Kind::Scale:
        if (n < 1 || n > 255) fail();
        turtle_scale_ = n;
        break;
      case TurtleOp::Kind::Turn: {
        if (n < -360 || n > 360) fail();
        // Brings the angle into the table's 0 to 360: -90 becomes 270, while 360 stays 360.
        if (n < 0) n += 360;
        turtle_angle_ = n;
        const Turn& turn = turn_for(n);
        // Copies of the table's factors for turtle_move; they must change together with
        // turtle_angle_, or moves would turn by the old angle.
        turn_cos_ = turn.cos;
        turn_sin_div_k_ = turn.sin_div_k;
        turn_sin_mul_k_ = turn.sin_mul_k;
        break;
      }
      case TurtleOp::Kind::Fail:
        fail();
    }
  }
}

}  // namespace scr
