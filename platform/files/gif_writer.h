// A screen recording as an animated GIF file: the bytes of GifEncoder (platform/common), written
// as they come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/common/gif_encoder.h"
#include "platform/files/file_pixels.h"
#include "platform/files/output_file.h"
#include "recording/screen_recorder.h"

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

  int width() const { return encoder_->width(); }
  int height() const { return encoder_->height(); }

 private:
  void write(const uint8_t* bytes, std::size_t length);
  [[noreturn]] void fail(const std::string& reason);
  void close_quietly();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<GifEncoder> encoder_;
};

}  // namespace scr
