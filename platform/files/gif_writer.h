// A screen recording as an animated GIF file (giflib): a two-colour palette, black and the
// phosphor's colour; each frame only the rectangle that changed, laid over the frames before it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/file_pixels.h"
#include "platform/files/gif_lzw.h"
#include "platform/files/output_file.h"
#include "script/screen_recorder.h"

struct GifFileType;

namespace scr {

using GifPixels = FilePixels;

class GifFileWriter final : public FrameWriter {
 public:
  // Empties the file and writes its header; throws std::runtime_error when it cannot.
  GifFileWriter(OutputFile file, GifPixels pixels, uint32_t lit_rgb);
  ~GifFileWriter() override;
  GifFileWriter(const GifFileWriter&) = delete;
  GifFileWriter& operator=(const GifFileWriter&) = delete;

  void write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) override;
  void finish() override;

  int width() const { return kWidth * scale_x_; }
  int height() const { return kHeight * scale_y_; }

 private:
  [[noreturn]] void fail(int error);
  [[noreturn]] void fail(const std::string& reason);
  void close_quietly();

  std::string path_;
  std::FILE* file_ = nullptr;
  GifFileType* gif_ = nullptr;
  int scale_x_ = 1, scale_y_ = 1;
  // The compressed data of the frame, taken from the cache when it was written lately.
  const std::vector<uint8_t>& frame_data(const Display::PageBits& page, PixelRect rect);
  void encode(const Display::PageBits& page, PixelRect rect, std::vector<uint8_t>& out);

  std::vector<uint8_t> line_;  // one output row of palette indices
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
