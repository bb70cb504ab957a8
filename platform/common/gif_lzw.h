// The compressed picture data of one GIF frame whose pixels are all 0 or 1, as the recording's
// two-colour frames are. Written here rather than by giflib because giflib restarts its string
// table whenever it fills; a recording's frames are mostly long dark runs, which a full table
// keeps coding in a few long strings, so this coder keeps the table until it stops paying off.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scr {

class GifLzwEncoder {
 public:
  // The minimum code size byte a GIF image needs before the data (GIF allows no less than 2).
  static constexpr int kMinCodeSize = 2;

  // Starts a frame's data; the sub-blocks (length byte, then up to 255 bytes) are appended to
  // `out` by finish(), without the terminating empty block.
  void start();
  // Adds pixels (each 0 or 1; anything else is taken as 1) in the image's row order.
  void put(const uint8_t* pixels, std::size_t count);
  void finish(std::vector<uint8_t>& out);

 private:
  static constexpr int kClear = 1 << kMinCodeSize, kEnd = kClear + 1, kFirstFree = kClear + 2;
  static constexpr int kMaxCodes = 4096;

  void emit(int code);
  void clear_table();
  void watch_full_table();

  // child_[code * 2 + pixel]: the code of that string followed by the pixel, 0 when none yet.
  std::array<uint16_t, kMaxCodes * 2> child_{};
  int next_free_ = kFirstFree;
  int bits_ = kMinCodeSize + 1;
  int current_ = -1;  // the code of the string read but not written yet; -1 before any pixel
  uint64_t pending_ = 0;
  int pending_bits_ = 0;
  std::vector<uint8_t> stream_;
  // While the table is full: pixels and code bits since the last check of how well it codes.
  uint64_t window_pixels_ = 0, window_bits_ = 0;
  double full_bits_per_pixel_ = 0;  // what the table did in the first window after it filled
};

}  // namespace scr
