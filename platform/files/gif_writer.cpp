#include "platform/files/gif_writer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace scr {

GifFileWriter::GifFileWriter(const std::string& path, GifPixels pixels, uint32_t lit_rgb)
    : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write '" + path + "': " + std::strerror(errno));
  }
  const int scale_x = pixels == GifPixels::Window ? 2 : 1;
  const int scale_y = pixels == GifPixels::Window ? 3 : 1;
  encoder_ = std::make_unique<GifEncoder>(
      scale_x, scale_y, lit_rgb,
      [this](const uint8_t* bytes, std::size_t length) { write(bytes, length); });
}

GifFileWriter::~GifFileWriter() {
  // A writer dropped without finish() still leaves a complete file behind.
  if (file_ != nullptr) {
    try {
      finish();
    } catch (const std::runtime_error&) {
    }
  }
  close_quietly();
}

void GifFileWriter::write(const uint8_t* bytes, std::size_t length) {
  if (file_ == nullptr) throw std::runtime_error("'" + path_ + "' is closed");
  errno = 0;
  if (std::fwrite(bytes, 1, length, file_) != length) fail(errno);
}

void GifFileWriter::write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) {
  encoder_->write_frame(page, rect, delay_cs);
}

void GifFileWriter::finish() {
  if (file_ == nullptr) return;
  encoder_->finish();
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) fail(flush_errno);
  if (!closed) fail(errno);
}

void GifFileWriter::discard() {
  close_quietly();
  std::remove(path_.c_str());
}

void GifFileWriter::fail(int error) {
  close_quietly();
  throw std::runtime_error("cannot write '" + path_ +
                           "': " + (error != 0 ? std::strerror(error) : "write failed"));
}

void GifFileWriter::close_quietly() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace scr
