// A screen recording as the bytes of an animated GIF, written by this project for every build
// (the browser's has no GIF library): a two-colour palette, black and the phosphor's colour; each
// frame only the rectangle that changed, laid over the frames before it, and played in a loop.
// Where the bytes go (a file natively, the page's memory in a browser) is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/common/gif_lzw.h"
#include "recording/screen_recorder.h"

namespace scr {

class GifEncoder final : public FrameWriter {
 public:
  // Takes the file's bytes in order; throws std::runtime_error when it cannot keep them.
  using Output = std::function<void(const uint8_t* bytes, std::size_t length)>;

  // Writes the header at once: the screen with each pixel `scale_x` x `scale_y` picture pixels
  // (2 x 3 as the default window shows it, or 1 x 1), lit pixels in `lit_rgb` (0xRRGGBB).
  GifEncoder(int scale_x, int scale_y, uint32_t lit_rgb, Output output);

  void write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) override;
  // The trailer; nothing more is written after it.
  void finish() override;

  int width() const { return kWidth * scale_x_; }
  int height() const { return kHeight * scale_y_; }

 private:
  void put(const std::vector<uint8_t>& bytes) { output_(bytes.data(), bytes.size()); }
  // The compressed data of the frame, taken from the cache when it was written lately.
  const std::vector<uint8_t>& frame_data(const Display::PageBits& page, PixelRect rect);
  void encode(const Display::PageBits& page, PixelRect rect, std::vector<uint8_t>& out);

  int scale_x_, scale_y_;
  Output output_;
  bool finished_ = false;
  std::vector<uint8_t> bytes_;  // what goes out next
  std::vector<uint8_t> line_;   // one output row of palette indices
  GifLzwEncoder lzw_;
  // Programs that flip between two pages show the same few pictures over and over; a handful
  // of recent frames keep their compressed data (bounded, so memory stays flat).
  struct CachedFrame {
    PixelRect rect{};
    std::vector<uint8_t> content;  // the page bytes the rectangle covers
    std::vector<uint8_t> data;
    uint64_t last_use = 0;
  };
  static constexpr std::size_t kCachedFrames = 4;
  std::vector<CachedFrame> cache_;
  std::vector<uint8_t> key_;
  uint64_t uses_ = 0;
};

}  // namespace scr
