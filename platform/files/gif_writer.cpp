#include "platform/files/gif_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "script/message_text.h"

namespace scr {

GifFileWriter::GifFileWriter(OutputFile file, GifPixels pixels, uint32_t lit_rgb)
    : path_(file.path()) {
  try {
    file.truncate();
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  const int fd = file.release();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    close(fd);
    fail(std::strerror(error));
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
  if (file_ == nullptr) throw std::runtime_error(quoted_for_message(path_) + " is closed");
  errno = 0;
  if (std::fwrite(bytes, 1, length, file_) != length) {
    fail(errno != 0 ? std::strerror(errno) : "write failed");
  }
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
  if (!flushed) fail(std::strerror(flush_errno));
  if (!closed) fail(std::strerror(errno));
}

void GifFileWriter::fail(const std::string& reason) {
  close_quietly();
  throw std::runtime_error("cannot write " + quoted_for_message(path_) + ": " + reason);
}

void GifFileWriter::close_quietly() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace scr
