#include "platform/common/gif_lzw.h"

#include <algorithm>

namespace scr {

namespace {

// How many pixels the full table codes between two looks at how well it does, and how much
// worse than just after it filled it may get before it is cleared and built again.
constexpr uint64_t kWindowPixels = 1 << 15;
constexpr double kWorseAllowed = 1.5;

}  // namespace

void GifLzwEncoder::start() {
  stream_.clear();
  pending_ = 0;
  pending_bits_ = 0;
  current_ = -1;
  clear_table();
  // Decoders start with a fresh table anyway; the clear code first is what every encoder writes
  // and some decoders expect.
  emit(kClear);
}

void GifLzwEncoder::clear_table() {
  child_.fill(0);
  next_free_ = kFirstFree;
  bits_ = kMinCodeSize + 1;
  window_pixels_ = window_bits_ = 0;
  full_bits_per_pixel_ = 0;
}

void GifLzwEncoder::emit(int code) {
  pending_ |= static_cast<uint64_t>(code) << pending_bits_;
  pending_bits_ += bits_;
  window_bits_ += static_cast<uint64_t>(bits_);
  while (pending_bits_ >= 8) {
    stream_.push_back(static_cast<uint8_t>(pending_));
    pending_ >>= 8;
    pending_bits_ -= 8;
  }
  // The decoder adds the string of this code one code later than the coder does, so it reads
  // wider codes one code later too.
  if (next_free_ >= (1 << bits_) && bits_ < 12) ++bits_;
}

void GifLzwEncoder::watch_full_table() {
  if (window_pixels_ < kWindowPixels) return;
  const double rate = static_cast<double>(window_bits_) / static_cast<double>(window_pixels_);
  window_pixels_ = window_bits_ = 0;
  if (full_bits_per_pixel_ == 0) {
    full_bits_per_pixel_ = std::max(rate, 1e-9);
  } else if (rate > full_bits_per_pixel_ * kWorseAllowed) {
    emit(kClear);
    clear_table();
  }
}

void GifLzwEncoder::put(const uint8_t* pixels, std::size_t count) {
  std::size_t i = 0;
  if (current_ < 0 && count > 0) current_ = pixels[i++] != 0 ? 1 : 0;
  int current = current_;
  for (; i < count; ++i) {
    const int pixel = pixels[i] != 0 ? 1 : 0;
    ++window_pixels_;
    const int next = child_[static_cast<std::size_t>(current * 2 + pixel)];
    if (next != 0) {
      current = next;
      continue;
    }
    emit(current);
    if (next_free_ < kMaxCodes) {
      child_[static_cast<std::size_t>(current * 2 + pixel)] = static_cast<uint16_t>(next_free_++);
    } else {
      watch_full_table();
    }
    current = pixel;
  }
  current_ = current;
}

void GifLzwEncoder::finish(std::vector<uint8_t>& out) {
  if (current_ >= 0) emit(current_);
  emit(kEnd);
  if (pending_bits_ > 0) stream_.push_back(static_cast<uint8_t>(pending_));
  pending_ = 0;
  pending_bits_ = 0;
  for (std::size_t at = 0; at < stream_.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, stream_.size() - at);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), stream_.begin() + static_cast<std::ptrdiff_t>(at),
               stream_.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
}

}  // namespace scr
