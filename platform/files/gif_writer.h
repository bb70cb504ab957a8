// A screen recording as an animated GIF file (giflib): a two-colour palette, black and the
// phosphor's colour; each frame only the rectangle that changed, laid over the frames before it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen_recorder.h"

struct GifFileType;

namespace scr {

// The picture's pixels: 2 x 3 device pixels for each screen pixel, as the default window shows
// it (1440 x 1044), or the screen's own 720 x 348.
enum class GifPixels { Window, Screen };

class GifFileWriter final : public FrameWriter {
 public:
  // Creates the file and writes its header; throws std::runtime_error when it cannot.
  GifFileWriter(const std::string& path, GifPixels pixels, uint32_t lit_rgb);
  ~GifFileWriter() override;
  GifFileWriter(const GifFileWriter&) = delete;
  GifFileWriter& operator=(const GifFileWriter&) = delete;

  void write_frame(const Display::PageBits& page, ScreenRect rect, int delay_cs) override;
  void finish() override;
  // For a run that never started: closes the file and removes it.
  void discard();

  int width() const { return kWidth * scale_x_; }
  int height() const { return kHeight * scale_y_; }

 private:
  [[noreturn]] void fail(int error);
  void close_quietly();

  std::string path_;
  std::FILE* file_ = nullptr;
  GifFileType* gif_ = nullptr;
  int scale_x_ = 1, scale_y_ = 1;
  std::vector<uint8_t> line_;  // one output row of palette indices
};

}  // namespace scr
