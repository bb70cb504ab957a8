#include "platform/common/gif_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace scr {

namespace {

void put_u16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Block introducers and labels of the GIF89a format.
constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;
constexpr uint8_t kApplicationLabel = 0xFF, kGraphicControlLabel = 0xF9;
// Each frame stays where it is for the next one to be laid over ("do not dispose").
constexpr uint8_t kDoNotDispose = 1 << 2;

}  // namespace

GifEncoder::GifEncoder(int scale_x, int scale_y, uint32_t lit_rgb, Output output)
    : scale_x_(scale_x), scale_y_(scale_y), output_(std::move(output)) {
  line_.resize(static_cast<std::size_t>(width()));
  const char* signature = "GIF89a";
  bytes_.assign(signature, signature + 6);
  put_u16(bytes_, width());
  put_u16(bytes_, height());
  // A global colour table of two entries (size field 0), one bit of colour resolution.
  bytes_.insert(bytes_.end(), {0x80, 0, 0});
  bytes_.insert(bytes_.end(), {0, 0, 0, static_cast<uint8_t>(lit_rgb >> 16),
                               static_cast<uint8_t>(lit_rgb >> 8), static_cast<uint8_t>(lit_rgb)});
  // Played over and over, as shared animations are.
  const char* application = "NETSCAPE2.0";
  bytes_.insert(bytes_.end(), {kExtension, kApplicationLabel, 11});
  bytes_.insert(bytes_.end(), application, application + 11);
  bytes_.insert(bytes_.end(), {3, 1, 0, 0, 0});
  put(bytes_);
}

void GifEncoder::write_frame(const Display::PageBits& page, PixelRect rect, int delay_cs) {
  if (finished_) throw std::runtime_error("the recording is finished");
  bytes_.assign({kExtension, kGraphicControlLabel, 4, kDoNotDispose});
  put_u16(bytes_, std::clamp(delay_cs, 0, 0xFFFF));
  bytes_.insert(bytes_.end(), {0xFF, 0});  // no transparent colour, then the block's end
  bytes_.push_back(kImage);
  put_u16(bytes_, rect.x * scale_x_);
  put_u16(bytes_, rect.y * scale_y_);
  put_u16(bytes_, rect.width * scale_x_);
  put_u16(bytes_, rect.height * scale_y_);
  bytes_.push_back(0);  // no local colour table, not interlaced
  bytes_.push_back(GifLzwEncoder::kMinCodeSize);
  const std::vector<uint8_t>& data = frame_data(page, rect);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.push_back(0);  // the data's end
  put(bytes_);
}

void GifEncoder::finish() {
  if (finished_) return;
  finished_ = true;
  bytes_.assign({kTrailer});
  put(bytes_);
}

const std::vector<uint8_t>& GifEncoder::frame_data(const Display::PageBits& page, PixelRect rect) {
  // The bytes of the page that hold the rectangle: equal bytes, equal frame.
  const int first_byte = rect.x >> 3, last_byte = (rect.x + rect.width - 1) >> 3;
  key_.clear();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint8_t* row = page.data() + y * Display::kBytesPerRow;
    key_.insert(key_.end(), row + first_byte, row + last_byte + 1);
  }
  for (CachedFrame& cached : cache_) {
    if (cached.rect == rect && cached.content == key_) {
      cached.last_use = ++uses_;
      return cached.data;
    }
  }
  CachedFrame& slot = cache_.size() < kCachedFrames
                          ? cache_.emplace_back()
                          : *std::min_element(cache_.begin(), cache_.end(),
                                              [](const CachedFrame& a, const CachedFrame& b) {
                                                return a.last_use < b.last_use;
                                              });
  slot.rect = rect;
  slot.content.swap(key_);
  slot.last_use = ++uses_;
  slot.data.clear();
  encode(page, rect, slot.data);
  return slot.data;
}

void GifEncoder::encode(const Display::PageBits& page, PixelRect rect, std::vector<uint8_t>& out) {
  const std::size_t length = static_cast<std::size_t>(rect.width * scale_x_);
  lzw_.start();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint8_t* row = page.data() + y * Display::kBytesPerRow;
    uint8_t* line = line_.data();
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const uint8_t lit = (row[x >> 3] >> (7 - (x & 7))) & 1;
      for (int i = 0; i < scale_x_; ++i) *line++ = lit;
    }
    for (int i = 0; i < scale_y_; ++i) lzw_.put(line_.data(), length);
  }
  lzw_.finish(out);
}

}  // namespace scr
