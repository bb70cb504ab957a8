/*
 * Writes a two-colour animated GIF through giflib onto a stdio stream. The constructor takes over
 * the descriptor and writes everything before the first frame; `write_frame` then adds a control
 * block, an image descriptor and data compressed here rather than by giflib. That data comes from
 * a small cache or from `encode`. `finish` completes the file, and a null `gif_` marks the writer
 * as closed from then on. Errors go through `fail`, which closes everything before it throws.
 */
#include "platform/files/gif_writer.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "script/message_text.h"

namespace scr {

namespace {

// giflib's output callback: a count below `length` is how giflib learns that a write failed.
int write_to_file(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

std::string gif_error(int error) {
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "unknown error";
}

}  // namespace

GifFileWriter::GifFileWriter(OutputFile file, GifPixels pixels, uint32_t lit_rgb)
    : path_(file.path()) {
  if (pixels == GifPixels::Window) scale_x_ = 2, scale_y_ = 3;
  // After the scales are set, since width() depends on them.
  line_.resize(static_cast<std::size_t>(width()));
  try {
    file.truncate();
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  // From here the descriptor has no owner until fdopen succeeds, so the failure branch closes it
  // by hand, saving errno first because close may change it.
  const int fd = file.release();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    const int error = errno;
    close(fd);
    fail(std::strerror(error));
  }
  int error = 0;
  gif_ = EGifOpen(file_, write_to_file, &error);
  // A constructor that throws gets no destructor call, so cleaning up rests on fail().
  if (gif_ == nullptr) fail(gif_error(error));
  // Selects GIF89a, the version that has the extension blocks used below.
  EGifSetGifVersion(gif_, true);
  const std::array<GifColorType, 2> colours{{
      {0, 0, 0},
      {static_cast<GifByteType>(lit_rgb >> 16), static_cast<GifByteType>(lit_rgb >> 8),
       static_cast<GifByteType>(lit_rgb)},
  }};
  // Index 0 is black and 1 the lit colour, matching the bits `encode` emits; the casts drop the
  // alpha byte.
  ColorMapObject* map = GifMakeMapObject(2, colours.data());
  if (map == nullptr) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  const int status = EGifPutScreenDesc(gif_, width(), height(), 1, 0, map);
  // giflib keeps its own copy of the map, so it is freed here before a failure can throw.
  GifFreeMapObject(map);
  if (status == GIF_ERROR) fail(gif_->Error);
  // Played over and over, as shared animations are.
  static constexpr std::array<GifByteType, 3> kLoopForever{1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever.data()) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    fail(gif_->Error);
  }
}

// An exception must not leave a destructor, so a failure of finish() is swallowed here.
GifFileWriter::~GifFileWriter() {
  // A writer dropped without finish() still leaves a complete file behind.
  if (gif_ != nullptr) {
    try {
      finish();
    } catch (const std::runtime_error&) {
    }
  }
  close_quietly();
}

void GifFileWriter::write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) {
  if (gif_ == nullptr) throw std::runtime_error(quoted_for_message(path_) + " is closed");
  // Each frame stays in place when its delay is over, since the next one covers only its own
  // rectangle.
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs, NO_TRANSPARENT_COLOR};
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) == GIF_ERROR ||
      EGifPutImageDesc(gif_, rect.x * scale_x_, rect.y * scale_y_, rect.width * scale_x_,
                       rect.height * scale_y_, false, nullptr) == GIF_ERROR) {
    fail(gif_->Error);
  }
  const std::vector<uint8_t>& data = frame_data(page, rect);
  // The data is already compressed: giflib only copies its sub-blocks after the code size
  // byte it wrote with the image descriptor.
  if (EGifPutCode(gif_, GifLzwEncoder::kMinCodeSize, data.data()) == GIF_ERROR) fail(gif_->Error);
  // Each sub-block is a length byte and that many bytes: with data[0] = 255 the next one starts at
  // 256.
  for (std::size_t at = data[0] + 1u; at < data.size(); at += data[at] + 1u) {
    if (EGifPutCodeNext(gif_, data.data() + at) == GIF_ERROR) fail(gif_->Error);
  }
  // The null pointer writes the empty block that ends the image data.
  if (EGifPutCodeNext(gif_, nullptr) == GIF_ERROR) fail(gif_->Error);
}

// The returned reference holds only until the next call, which may overwrite or move the cache
// entry. The key takes whole bytes: x = 5 with width 12 covers bytes 0 to 2, so a change just
// outside the rectangle can cost a needless encoding but never a wrong match.
const std::vector<uint8_t>& GifFileWriter::frame_data(const Display::PageBits& page,
                                                      PixelRect rect) {
  // The bytes of the page that hold the rectangle: equal bytes, equal frame.
  const int first_byte = rect.x >> 3, last_byte = (rect.x + rect.width - 1) >> 3;
  key_.clear();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint8_t* row = page.data() + y * Display::kBytesPerRow;
    key_.insert(key_.end(), row + first_byte, row + last_byte + 1);
  }
  for (CachedFrame& cached : cache_) {
    // The rectangle is compared too, as different ones can cover the same bytes.
    if (cached.rect == rect && cached.content == key_) {
      cached.last_use = ++uses_;
      return cached.data;
    }
  }
  // Grows to kCachedFrames entries, then replaces the one least recently used.
  CachedFrame& slot = cache_.size() < kCachedFrames
                          ? cache_.emplace_back()
                          : *std::min_element(cache_.begin(), cache_.end(),
                                              [](const CachedFrame& a, const CachedFrame& b) {
                                                return a.last_use < b.last_use;
                                              });
  slot.rect = rect;
  // Leaves the entry's old buffer in `key_`, to be refilled by the next call.
  slot.content.swap(key_);
  slot.last_use = ++uses_;
  slot.data.clear();
  encode(page, rect, slot.data);
  return slot.data;
}

void GifFileWriter::encode(const Display::PageBits& page, PixelRect rect,
                           std::vector<uint8_t>& out) {
  const std::size_t length = static_cast<std::size_t>(rect.width * scale_x_);
  lzw_.start();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint8_t* row = page.data() + y * Display::kBytesPerRow;
    uint8_t* line = line_.data();
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      // The highest bit is the leftmost pixel: x = 10 is byte 1, shifted right by 5.
      const uint8_t lit = (row[x >> 3] >> (7 - (x & 7))) & 1;
      for (int i = 0; i < scale_x_; ++i) *line++ = lit;
    }
    for (int i = 0; i < scale_y_; ++i) lzw_.put(line_.data(), length);
  }
  lzw_.finish(out);
}

// Does nothing on a second call. Both pointers are cleared before any failure is raised, so fail()
// does not close them again, and all three steps run even if the first fails; the earliest failure
// is the one reported.
void GifFileWriter::finish() {
  if (gif_ == nullptr) return;
  int error = 0;
  // Cleared so that fail(int) does not take an old errno for the cause of a write error.
  errno = 0;
  const int status = EGifCloseFile(gif_, &error);
  const int close_errno = errno;
  gif_ = nullptr;
  const bool flushed = std::fflush(file_) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (status == GIF_ERROR) {
    // Flushing and closing may have changed errno, which fail(int) reads.
    errno = close_errno;
    fail(error);
  }
  if (!flushed) fail(std::strerror(flush_errno));
  if (!closed) fail(std::strerror(errno));
}

void GifFileWriter::fail(int error) {
  fail(error == E_GIF_ERR_WRITE_FAILED && errno != 0 ? std::strerror(errno) : gif_error(error));
}

void GifFileWriter::fail(const std::string& reason) {
  close_quietly();
  throw std::runtime_error("cannot write " + quoted_for_message(path_) + ": " + reason);
}

// giflib goes first, because closing it may still write to `file_`.
void GifFileWriter::close_quietly() {
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    gif_ = nullptr;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace scr
