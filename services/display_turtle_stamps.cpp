// Recorded turtle runs: a command string drawn again with the same values and turtle state
// stamps the footprint it drew the first time.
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

namespace scr {

using display_internals::kStampCandidates;
using display_internals::kStampRows;
using display_internals::kStampSets;
using display_internals::kStampValues;
using display_internals::kStampWays;
using display_internals::StampKey;
using display_internals::TurtleCache;
using display_internals::TurtleOp;
using display_internals::TurtleStamp;
using display_internals::Wide;

using namespace turtle;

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

uint64_t key_hash(const StampKey& key) {
  uint64_t packed_values = 0;
  for (const int16_t v : key.values) packed_values = packed_values << 16 | static_cast<uint16_t>(v);
  const uint64_t state = uint64_t{static_cast<uint16_t>(key.angle)} << 40 |
                         uint64_t{key.scale} << 24 | uint64_t{key.lit} << 16 |
                         uint64_t{key.fraction_x} << 8 | key.fraction_y;
  return mix((key.program * 0x9E3779B97F4A7C15ull ^ state) + packed_values * 0xD6E8FEB86659FD93ull);
}

using StampSets = std::array<std::size_t, 2>;

// Two sets per key, so a few keys meeting in one set do not push each other out.
StampSets sets_for(uint64_t hash) {
  StampSets sets{static_cast<std::size_t>(hash % kStampSets),
                 static_cast<std::size_t>((hash >> 8) % kStampSets)};
  if (sets[1] == sets[0]) sets[1] ^= 1;
  return sets;
}

// The first way of the key's two sets that `wanted` takes.
template <typename Wanted>
TurtleStamp* first_way(TurtleCache& cache, const StampSets& sets, const Wanted& wanted) {
  for (const std::size_t set : sets) {
    for (std::size_t way = 0; way < kStampWays; ++way) {
      TurtleStamp& stamp = cache.stamps[set * kStampWays + way];
      if (wanted(stamp)) return &stamp;
    }
  }
  return nullptr;
}

// Once both sets are full, a call seen before takes the next way in turn of one of them; a call
// seen the first time is only kept as a candidate (none).
TurtleStamp* way_to_reuse(TurtleCache& cache, const StampSets& sets, uint64_t hash) {
  uint64_t& candidate = cache.candidates[static_cast<std::size_t>((hash >> 32) % kStampCandidates)];
  if (candidate != hash) {
    candidate = hash;
    return nullptr;
  }
  const std::size_t set = sets[(hash >> 48) & 1];
  uint8_t& next_way = cache.next_way[set];
  TurtleStamp* slot = &cache.stamps[set * kStampWays + next_way];
  next_way = static_cast<uint8_t>((next_way + 1) % kStampWays);
  return slot;
}

// The stamp replaces the run only where every pixel the pen stands on is on the screen.
bool fits(const TurtleStamp& stamp, int64_t start_x, int64_t start_y) {
  return stamp.usable && start_x + stamp.min_x >= 0 && start_x + stamp.max_x < kWidth &&
         start_y + stamp.min_y >= 0 && start_y + stamp.max_y < kHeight;
}

// A scratch row's lit pixels as one run from its first lit pixel, into the stamp's row `i`; true
// if the run is longer than one row of a stamp holds.
bool take_row(const uint8_t* row, TurtleStamp& stamp, std::size_t i) {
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
  stamp.row_left[i] = 0;
  stamp.row_bits[i] = 0;
  if (first < 0) return false;
  const auto word = static_cast<std::size_t>(first / 64);
  const int shift = first % 64;
  stamp.row_left[i] = static_cast<int16_t>(first - (kStampReach + 1));
  stamp.row_bits[i] =
      shift == 0 ? words[word] : (words[word] << shift) | (words[word + 1] >> (64 - shift));
  return last - first + 1 > kLongestStampRun;
}

}  // namespace

Display::StampKey Display::stamp_key(const TurtleProgram& program,
                                     std::span<const int16_t> values) const {
  StampKey key;
  key.program = program.id;
  for (int i = 0; i < program.value_count; ++i)
    key.values[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
  key.angle = static_cast<int16_t>(turtle_angle_ ? *turtle_angle_ : -1);
  key.scale = static_cast<uint8_t>(turtle_scale_);
  key.lit = drawing_lit_;
  key.fraction_x = static_cast<uint8_t>(pen_x_ & 255);
  key.fraction_y = static_cast<uint8_t>(pen_y_ & 255);
  return key;
}

// The pen, colour and footprint of a run being recorded around a start pixel at (0, 0).
struct Display::StampRecording {
  StampRecording(const StampKey& key, uint8_t* scratch_bits)
      : scale(key.scale),
        angle(key.angle),
        colour_lit(key.lit),
        pen_x(key.fraction_x),
        pen_y(key.fraction_y),
        scratch(scratch_bits) {}

  // Carries out one operation; false where the run cannot be a stamp.
  bool run(const TurtleOp& op, int n) {
    switch (op.kind) {
      case TurtleOp::Kind::Move:
        return move(op, n);
      case TurtleOp::Kind::Colour:
        colour_lit = lit(n);
        return true;
      case TurtleOp::Kind::Scale:
        if (n < 1 || n > 255) return false;
        scale = n;
        return true;
      case TurtleOp::Kind::Turn:
        if (n < -360 || n > 360) return false;
        angle = n < 0 ? n + 360 : n;
        return true;
      case TurtleOp::Kind::Fail:
        return false;
    }
    return true;
  }

  bool move(const TurtleOp& op, int n) {
    const Step step =
        move_step(op.sign_x * n, op.sign_y * n, scale, angle >= 0 ? &turn_for(angle) : nullptr);
    const Wide from{whole_pixel(pen_x), whole_pixel(pen_y)};
    pen_x += step.x;
    pen_y += step.y;
    const Wide to{whole_pixel(pen_x), whole_pixel(pen_y)};
    if (std::abs(to.x) > kStampReach || std::abs(to.y) > kStampReach) return false;
    min_x = std::min(min_x, to.x), max_x = std::max(max_x, to.x);
    min_y = std::min(min_y, to.y), max_y = std::max(max_y, to.y);
    if (!op.draw) return true;
    if (drew && draw_lit != colour_lit) return false;  // the order of lines would matter
    drew = true;
    draw_lit = colour_lit;
    top = std::min({top, from.y, to.y});
    bottom = std::max({bottom, from.y, to.y});
    const int32_t centre = kStampReach + 1;
    line_into(scratch, kScratchBytesPerRow, {from.x + centre, from.y + centre},
              {to.x + centre, to.y + centre});
    return true;
  }

  // The recorded rows into the stamp (when `keep`), and the scratch made dark again either way;
  // true if a row is too wide for the stamp.
  bool take_rows(TurtleStamp& stamp, bool keep) const {
    bool too_wide = false;
    for (int32_t y = top; y <= bottom; ++y) {
      uint8_t* row = scratch + (y + kStampReach + 1) * kScratchBytesPerRow;
      if (keep && take_row(row, stamp, static_cast<std::size_t>(y - top))) too_wide = true;
      std::memset(row, 0, kScratchBytesPerRow);
    }
    return too_wide;
  }

  void take_end_state(TurtleStamp& stamp) const {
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

  int scale;
  int angle;
  bool colour_lit;
  int64_t pen_x, pen_y;
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  int32_t top = INT32_MAX, bottom = INT32_MIN;  // rows with lines
  bool drew = false, draw_lit = false;
  uint8_t* scratch;
};

const Display::TurtleStamp* Display::stamp_for(const TurtleProgram& program,
                                               std::span<const int16_t> values) {
  if (!program.stampable || values.size() < static_cast<std::size_t>(program.value_count))
    return nullptr;
  const StampKey key = stamp_key(program, values);
  const uint64_t hash = key_hash(key);
  const int64_t start_x = pen_x_ >> 8, start_y = pen_y_ >> 8;
  const StampSets sets = sets_for(hash);
  TurtleCache& cache = scratch_->turtle;
  const auto recorded = [&](const TurtleStamp& stamp) {
    return stamp.occupied && stamp.key == key;
  };
  if (const TurtleStamp* known = cache.stamps.empty() ? nullptr : first_way(cache, sets, recorded))
    return fits(*known, start_x, start_y) ? known : nullptr;
  if (cache.stamps.empty()) {
    cache.stamps.resize(kStampSets * kStampWays);
    cache.scratch.assign(kScratchSide * kScratchBytesPerRow, 0);
  }
  TurtleStamp* slot =
      first_way(cache, sets, [](const TurtleStamp& stamp) { return !stamp.occupied; });
  if (!slot) slot = way_to_reuse(cache, sets, hash);
  if (!slot) return nullptr;
  TurtleStamp& stamp = *slot;
  stamp.key = key;
  record_stamp(program, values, stamp);
  return fits(stamp, start_x, start_y) ? &stamp : nullptr;
}

// Runs the operations as run_commands does, from the key's state, drawing into the scratch
// bitmap around a start pixel at (0, 0). Anything that does not come out as one colour of lines
// within reach, or that would fault, leaves the stamp unusable: those calls run in full.
void Display::record_stamp(const TurtleProgram& program, std::span<const int16_t> values,
                           TurtleStamp& stamp) {
  stamp.occupied = true;
  stamp.usable = false;
  StampRecording run(stamp.key, scratch_->turtle.scratch.data());
  bool recorded = true;
  for (const TurtleOp& op : program.ops) {
    const int n = op.value >= 0 ? values[static_cast<std::size_t>(op.value)] : op.number;
    if (!run.run(op, n)) {
      recorded = false;
      break;
    }
  }
  recorded = recorded && (!run.drew || run.bottom - run.top < kStampRows);
  stamp.rows = 0;
  stamp.top = 0;
  if (run.drew) {
    const bool too_wide = run.take_rows(stamp, recorded);
    if (!recorded || too_wide) return;
    stamp.rows = static_cast<int16_t>(run.bottom - run.top + 1);
    stamp.top = static_cast<int16_t>(run.top);
  }
  if (!recorded) return;
  run.take_end_state(stamp);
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
