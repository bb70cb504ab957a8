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
// Adding 1.5 * 2^52 leaves no fraction bits, so the sum is rounded in the default mode, to
// nearest with ties to even; the constant is even, and |v| < 2^51 keeps every sum exact after.
// No branches: the fractions of rotated moves are data no branch predictor can follow.
int64_t round_half_even(double v) {
  constexpr double kRounder = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<int64_t>((v + kRounder) - kRounder);
}

// 256 cos a, 256 sin a / k and 256 sin a * k for every whole angle, worked out once: the pen
// moves in 1/256 pixel, and scaling by 256 is exact, so the products are those of the unscaled
// factors times 256.
struct Turn {
  double cos, sin_div_k, sin_mul_k;
};
const Turn& turn_for(int degrees) {
  static const std::array<Turn, 361> table = [] {
    std::array<Turn, 361> t{};
    for (int a = 0; a <= 360; ++a) {
      const double radians = a * std::numbers::pi / 180.0;
      t[static_cast<std::size_t>(a)] = {std::cos(radians) * 256, std::sin(radians) / kAspect * 256,
                                        std::sin(radians) * kAspect * 256};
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

// Where the string stops making sense; the operations before it still run.
struct Unreadable {};

// A number as written: absent, a literal, or "=" (the value_index-th value at call time).
struct Number {
  bool present = false;
  int32_t value_index = -1;
  int32_t literal = 0;
};

// Reads a command string left to right; blanks, tabs and ";" between commands are skipped.
class CommandReader {
 public:
  explicit CommandReader(std::string_view text) : text_(text) {}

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
  Number number() {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == '=') {
      ++at_;
      return {true, next_value_++, 0};
    }
    std::size_t p = at_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    int magnitude = 0;
    const std::size_t digits_from = p;
    while (p < text_.size() && is_digit(text_[p])) {
      magnitude = magnitude * 10 + (text_[p++] - '0');
      if (magnitude > 32768) throw Unreadable{};  // beyond a 16-bit integer
    }
    if (p == digits_from) {
      if (p != at_) throw Unreadable{};  // a sign without digits
      return {};
    }
    at_ = p;
    const int value = negative ? -magnitude : magnitude;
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

constexpr std::size_t kProgramSlots = 16;

// A move of (dx, dy) units in 1/256 pixel at a scale setting (0 acts as 4), turned if `turn`.
struct Step {
  int64_t x, y;
};
Step move_step(int dx_units, int dy_units, int scale_setting, const Turn* turn) {
  const int scale = scale_setting == 0 ? 4 : scale_setting;
  const int64_t x = int64_t{dx_units} * scale / 4, y = int64_t{dy_units} * scale / 4;
  if (!turn) return {x * 256, y * 256};
  const auto fx = static_cast<double>(x), fy = static_cast<double>(y);
  return {round_half_even(fx * turn->cos + fy * turn->sin_div_k),
          round_half_even(fy * turn->cos - fx * turn->sin_mul_k)};
}

}  // namespace

void Display::turtle_move(int dx_units, int dy_units, bool draw) {
  const Turn turn{turn_cos_, turn_sin_div_k_, turn_sin_mul_k_};
  const Step step = move_step(dx_units, dy_units, turtle_scale_, turtle_angle_ ? &turn : nullptr);
  const Wide from{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  pen_x_ = std::clamp(pen_x_ + step.x, -kPenLimit, kPenLimit);
  pen_y_ = std::clamp(pen_y_ + step.y, -kPenLimit, kPenLimit);
  const Wide to{whole_pixel(pen_x_), whole_pixel(pen_y_)};
  if (draw) {
    const auto on_screen = [](Wide p) {
      return p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight;
    };
    if (on_screen(from) && on_screen(to))
      line_on_screen(from, to, drawing_lit_);
    else
      line(from, to, drawing_lit_, 0xFFFF);
  }
  last_ = {static_cast<int16_t>(std::clamp<int32_t>(to.x, INT16_MIN, INT16_MAX)),
           static_cast<int16_t>(std::clamp<int32_t>(to.y, INT16_MIN, INT16_MAX))};
}

void Display::compile_commands(std::string_view commands, std::vector<TurtleOp>& ops) {
  using Op = TurtleOp;
  const auto with_number = [](Op op, Number n) {
    op.value = n.value_index;
    op.number = n.literal;
    return op;
  };
  CommandReader reader(commands);
  bool pen_up = false;  // "B": the next move only
  try {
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
          Number n = reader.number();
          if (!n.present) n.literal = 1;
          Op op{Op::Kind::Move, !pen_up, 0, 0, -1, 0};
          switch (*command) {
            case 'U':
              op.sign_y = -1;
              break;
            case 'D':
              op.sign_y = 1;
              break;
            case 'L':
              op.sign_x = -1;
              break;
            case 'R':
              op.sign_x = 1;
              break;
            case 'E':
              op.sign_x = 1, op.sign_y = -1;
              break;
            case 'F':
              op.sign_x = 1, op.sign_y = 1;
              break;
            case 'G':
              op.sign_x = -1, op.sign_y = 1;
              break;
            default:
              op.sign_x = -1, op.sign_y = -1;
              break;
          }
          ops.push_back(with_number(op, n));
          pen_up = false;
          break;
        }
        case 'C': {
          const Number n = reader.number();
          if (!n.present) throw Unreadable{};
          ops.push_back(with_number({Op::Kind::Colour}, n));
          break;
        }
        case 'S': {
          const Number n = reader.number();
          if (!n.present || (n.value_index < 0 && (n.literal < 1 || n.literal > 255)))
            throw Unreadable{};
          ops.push_back(with_number({Op::Kind::Scale}, n));
          break;
        }
        case 'T': {
          if (!reader.take('A')) throw Unreadable{};
          Number n = reader.number();
          if (!n.present) n.literal = 1;
          if (n.value_index < 0 && (n.literal < -360 || n.literal > 360)) throw Unreadable{};
          ops.push_back(with_number({Op::Kind::Turn}, n));
          break;
        }
        default:
          throw Unreadable{};
      }
    }
  } catch (const Unreadable&) {
    ops.push_back({Op::Kind::Fail});
  }
}

const Display::TurtleProgram& Display::turtle_program(std::string_view commands) {
  for (const TurtleProgram& program : turtle_programs_)
    if (program.text == commands) return program;
  if (turtle_programs_.size() < kProgramSlots) {
    turtle_programs_.emplace_back();
    next_program_slot_ = turtle_programs_.size() - 1;
  }
  TurtleProgram& slot = turtle_programs_[next_program_slot_];
  next_program_slot_ = (next_program_slot_ + 1) % kProgramSlots;
  // Empty text with no operations is a true reading of "", should anything below throw.
  slot.text.clear();
  slot.ops.clear();
  slot.stampable = false;
  try {
    compile_commands(commands, slot.ops);
    slot.text.assign(commands);
    slot.id = ++readings_;
    slot.value_count = 0;
    bool draws = false;
    for (const TurtleOp& op : slot.ops) {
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
    pen_x_ = int64_t{last_.x} * 256 + 128;
    pen_y_ = int64_t{last_.y} * 256 + 128;
    pen_valid_ = true;
  }
  touch(active_);
  const TurtleProgram& program = turtle_program(commands);
  if (const TurtleStamp* stamp = stamp_for(program, values))
    apply_stamp(*stamp);
  else
    run_commands(program, values);
}

void Display::run_commands(const TurtleProgram& program, std::span<const int16_t> values) {
  for (const TurtleOp& op : program.ops) {
    int n = op.number;
    if (op.value >= 0) {
      if (static_cast<std::size_t>(op.value) >= values.size()) fail();
      n = values[static_cast<std::size_t>(op.value)];
    }
    switch (op.kind) {
      case TurtleOp::Kind::Move:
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
        if (n < 0) n += 360;
        turtle_angle_ = n;
        const Turn& turn = turn_for(n);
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

namespace {

// Pixels from the start pixel a stamp may cover, and the scratch bitmap of a stamp being
// recorded, with the start pixel at its centre.
constexpr int kStampReach = 127;
constexpr int kScratchSide = 2 * (kStampReach + 1);  // pixels
constexpr int kScratchBytesPerRow = kScratchSide / 8;
constexpr int kScratchWords = kScratchSide / 64;
// A row's run is placed through one 64-bit window at a whole byte: up to 7 bits of shift.
constexpr int kLongestStampRun = 57;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

uint64_t load_big_endian(const uint8_t* at) {
  uint64_t w;
  std::memcpy(&w, at, 8);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}
void store_big_endian(uint8_t* at, uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  std::memcpy(at, &w, 8);
}

}  // namespace

const Display::TurtleStamp* Display::stamp_for(const TurtleProgram& program,
                                               std::span<const int16_t> values) {
  if (!program.stampable || values.size() < static_cast<std::size_t>(program.value_count))
    return nullptr;
  StampKey key;
  key.program = program.id;
  for (int i = 0; i < program.value_count; ++i)
    key.values[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
  key.angle = static_cast<int16_t>(turtle_angle_ ? *turtle_angle_ : -1);
  key.scale = static_cast<uint8_t>(turtle_scale_);
  key.lit = drawing_lit_;
  key.fraction_x = static_cast<uint8_t>(pen_x_ & 255);
  key.fraction_y = static_cast<uint8_t>(pen_y_ & 255);

  uint64_t packed_values = 0;
  for (const int16_t v : key.values) packed_values = packed_values << 16 | static_cast<uint16_t>(v);
  const uint64_t state = uint64_t{static_cast<uint16_t>(key.angle)} << 40 |
                         uint64_t{key.scale} << 24 | uint64_t{key.lit} << 16 |
                         uint64_t{key.fraction_x} << 8 | key.fraction_y;
  const uint64_t hash =
      mix((key.program * 0x9E3779B97F4A7C15ull ^ state) + packed_values * 0xD6E8FEB86659FD93ull);

  const int64_t start_x = pen_x_ >> 8, start_y = pen_y_ >> 8;
  const auto fits = [&](const TurtleStamp& stamp) {
    return stamp.usable && start_x + stamp.min_x >= 0 && start_x + stamp.max_x < kWidth &&
           start_y + stamp.min_y >= 0 && start_y + stamp.max_y < kHeight;
  };
  // Two sets per key, so a few keys meeting in one set do not push each other out.
  std::array<std::size_t, 2> sets{static_cast<std::size_t>(hash % kStampSets),
                                  static_cast<std::size_t>((hash >> 8) % kStampSets)};
  if (sets[1] == sets[0]) sets[1] ^= 1;
  if (!turtle_stamps_.empty()) {
    for (const std::size_t set : sets) {
      for (std::size_t way = 0; way < kStampWays; ++way) {
        const TurtleStamp& stamp = turtle_stamps_[set * kStampWays + way];
        if (stamp.occupied && stamp.key == key) return fits(stamp) ? &stamp : nullptr;
      }
    }
  }
  if (turtle_stamps_.empty()) {
    turtle_stamps_.resize(kStampSets * kStampWays);
    stamp_scratch_.assign(kScratchSide * kScratchBytesPerRow, 0);
  }
  // A free way in either set; once both are full, a call seen before takes the next in turn of
  // one of them.
  TurtleStamp* slot = nullptr;
  for (const std::size_t set : sets) {
    for (std::size_t way = 0; way < kStampWays && !slot; ++way) {
      TurtleStamp& stamp = turtle_stamps_[set * kStampWays + way];
      if (!stamp.occupied) slot = &stamp;
    }
  }
  if (!slot) {
    uint64_t& candidate =
        stamp_candidates_[static_cast<std::size_t>((hash >> 32) % kStampCandidates)];
    if (candidate != hash) {
      candidate = hash;
      return nullptr;
    }
    const std::size_t set = sets[(hash >> 48) & 1];
    uint8_t& next_way = next_stamp_way_[set];
    slot = &turtle_stamps_[set * kStampWays + next_way];
    next_way = static_cast<uint8_t>((next_way + 1) % kStampWays);
  }
  TurtleStamp& stamp = *slot;
  stamp.key = key;
  record_stamp(program, values, stamp);
  return fits(stamp) ? &stamp : nullptr;
}

// Runs the operations as run_commands does, from the key's state, drawing into the scratch
// bitmap around a start pixel at (0, 0). Anything that does not come out as one colour of lines
// within reach, or that would fault, leaves the stamp unusable: those calls run in full.
void Display::record_stamp(const TurtleProgram& program, std::span<const int16_t> values,
                           TurtleStamp& stamp) {
  const StampKey& key = stamp.key;
  stamp.occupied = true;
  stamp.usable = false;
  int scale = key.scale;
  int angle = key.angle;
  bool colour_lit = key.lit;
  int64_t pen_x = key.fraction_x, pen_y = key.fraction_y;
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  int32_t top = INT32_MAX, bottom = INT32_MIN;  // rows with lines
  bool drew = false, draw_lit = false;
  uint8_t* scratch = stamp_scratch_.data();
  const auto record = [&]() -> bool {
    for (const TurtleOp& op : program.ops) {
      int n = op.number;
      if (op.value >= 0) n = values[static_cast<std::size_t>(op.value)];
      switch (op.kind) {
        case TurtleOp::Kind::Move: {
          const Step step = move_step(op.sign_x * n, op.sign_y * n, scale,
                                      angle >= 0 ? &turn_for(angle) : nullptr);
          const Wide from{whole_pixel(pen_x), whole_pixel(pen_y)};
          pen_x += step.x;
          pen_y += step.y;
          const Wide to{whole_pixel(pen_x), whole_pixel(pen_y)};
          if (std::abs(to.x) > kStampReach || std::abs(to.y) > kStampReach) return false;
          min_x = std::min(min_x, to.x), max_x = std::max(max_x, to.x);
          min_y = std::min(min_y, to.y), max_y = std::max(max_y, to.y);
          if (!op.draw) break;
          if (drew && draw_lit != colour_lit) return false;  // the order of lines would matter
          drew = true;
          draw_lit = colour_lit;
          top = std::min({top, from.y, to.y});
          bottom = std::max({bottom, from.y, to.y});
          const int32_t centre = kStampReach + 1;
          line_into(scratch, kScratchBytesPerRow, {from.x + centre, from.y + centre},
                    {to.x + centre, to.y + centre});
          break;
        }
        case TurtleOp::Kind::Colour:
          colour_lit = lit(n);
          break;
        case TurtleOp::Kind::Scale:
          if (n < 1 || n > 255) return false;
          scale = n;
          break;
        case TurtleOp::Kind::Turn:
          if (n < -360 || n > 360) return false;
          angle = n < 0 ? n + 360 : n;
          break;
        case TurtleOp::Kind::Fail:
          return false;
      }
    }
    return !drew || bottom - top < kStampRows;
  };
  const bool recorded = record();
  bool too_wide = false;
  stamp.rows = 0;
  stamp.top = 0;
  if (drew) {
    // Each row's lit pixels as one run from its first lit pixel, then the scratch made dark again.
    for (int32_t y = top; y <= bottom; ++y) {
      uint8_t* row = scratch + (y + kStampReach + 1) * kScratchBytesPerRow;
      if (recorded) {
        std::array<uint64_t, kScratchWords + 1> words{};
        for (int w = 0; w < kScratchWords; ++w)
          words[static_cast<std::size_t>(w)] = load_big_endian(row + 8 * w);
        int first = -1, last = -1;
        for (int w = 0; w < kScratchWords; ++w) {
          const uint64_t bits = words[static_cast<std::size_t>(w)];
          if (bits == 0) continue;
          if (first < 0) first = 64 * w + std::countl_zero(bits);
          last = 64 * w + 63 - std::countr_zero(bits);
        }
        const auto i = static_cast<std::size_t>(y - top);
        stamp.row_left[i] = 0;
        stamp.row_bits[i] = 0;
        if (first >= 0) {
          too_wide = too_wide || last - first + 1 > kLongestStampRun;
          const auto word = static_cast<std::size_t>(first / 64);
          const int shift = first % 64;
          stamp.row_left[i] = static_cast<int16_t>(first - (kStampReach + 1));
          stamp.row_bits[i] =
              shift == 0 ? words[word] : (words[word] << shift) | (words[word + 1] >> (64 - shift));
        }
      }
      std::memset(row, 0, kScratchBytesPerRow);
    }
    if (!recorded || too_wide) return;
    stamp.rows = static_cast<int16_t>(bottom - top + 1);
    stamp.top = static_cast<int16_t>(top);
  }
  if (!recorded) return;
  stamp.draw_lit = draw_lit;
  stamp.end_lit = colour_lit;
  stamp.end_scale = static_cast<uint8_t>(scale);
  stamp.end_angle = static_cast<int16_t>(angle);
  stamp.min_x = static_cast<int16_t>(min_x), stamp.max_x = static_cast<int16_t>(max_x);
  stamp.min_y = static_cast<int16_t>(min_y), stamp.max_y = static_cast<int16_t>(max_y);
  stamp.end_x = static_cast<int32_t>(pen_x);
  stamp.end_y = static_cast<int32_t>(pen_y);
  stamp.usable = true;
}

void Display::apply_stamp(const TurtleStamp& stamp) {
  const int64_t start_x = pen_x_ >> 8, start_y = pen_y_ >> 8;
  uint8_t* row = active().data() + (start_y + stamp.top) * kBytesPerRow;
  for (int i = 0; i < stamp.rows; ++i, row += kBytesPerRow) {
    const int64_t left = start_x + stamp.row_left[static_cast<std::size_t>(i)];
    const int64_t window_at = std::min<int64_t>(left >> 3, kBytesPerRow - 8);
    const uint64_t bits = stamp.row_bits[static_cast<std::size_t>(i)] >> (left - 8 * window_at);
    const uint64_t w = load_big_endian(row + window_at);
    store_big_endian(row + window_at, stamp.draw_lit ? w | bits : w & ~bits);
  }
  pen_x_ = start_x * 256 + stamp.end_x;
  pen_y_ = start_y * 256 + stamp.end_y;
  last_ = {static_cast<int16_t>(pen_x_ >> 8), static_cast<int16_t>(pen_y_ >> 8)};
  drawing_lit_ = stamp.end_lit;
  turtle_scale_ = stamp.end_scale;
  if (stamp.end_angle >= 0) {
    turtle_angle_ = stamp.end_angle;
    const Turn& turn = turn_for(stamp.end_angle);
    turn_cos_ = turn.cos;
    turn_sin_div_k_ = turn.sin_div_k;
    turn_sin_mul_k_ = turn.sin_mul_k;
  }
}

}  // namespace scr
