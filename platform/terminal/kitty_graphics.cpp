/*
 * Turns a rectangle of the one-bit page into terminal graphics commands, appended to the caller's
 * string. The functions that send pixels clip their rectangle to the picture and return without
 * output if nothing is left; append_command then expands it to RGB, compresses it, encodes it as
 * base64 and splits the result into chunks. Nothing is remembered between calls, so the order is
 * the caller's: an edit writes into the image append_kitty_image sent, which must exist by then.
 */
#include "platform/terminal/kitty_graphics.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace scr {
namespace {

// The protocol takes at most this much base64 in one command; a larger image goes in chunks.
constexpr std::size_t kChunkBytes = 4096;

// Half-open: x1 and y1 lie just past the last pixel. Width or height is zero or negative when the
// region misses the picture, so callers test both before use.
struct Clipped {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

Clipped clip(PixelRect region, const PixelRect& picture) {
  Clipped c;
  c.x0 = std::max(region.x, 0);
  c.y0 = std::max(region.y, 0);
  // Added in 64 bits, as x + width could overflow an int. In a picture 720 wide, x = -5 with width
  // 20 gives columns 0 to 14; x = 800 gives x1 = 720 and a width of -80.
  c.x1 = static_cast<int>(std::min<int64_t>(int64_t{region.x} + region.width, picture.width));
  c.y1 = static_cast<int>(std::min<int64_t>(int64_t{region.y} + region.height, picture.height));
  return c;
}

// The region's pixels as RGB bytes, row by row.
std::vector<uint8_t> rgb_pixels(const Display::PageBits& page, const ScaleMap& map, Clipped c,
                                SixelColours colours) {
  const int height = map.rect().height;
  std::vector<uint8_t> rgb;
  // Needs a positive width and height: a negative one would turn into a huge size here.
  rgb.reserve(static_cast<std::size_t>(c.width()) * c.height() * 3);
  const uint8_t lit[3] = {static_cast<uint8_t>(colours.lit_rgb >> 16),
                          static_cast<uint8_t>(colours.lit_rgb >> 8),
                          static_cast<uint8_t>(colours.lit_rgb)};
  const uint8_t dark[3] = {static_cast<uint8_t>(colours.dark_rgb >> 16),
                           static_cast<uint8_t>(colours.dark_rgb >> 8),
                           static_cast<uint8_t>(colours.dark_rgb)};
  for (int y = c.y0; y < c.y1; ++y) {
    // Scaled by the whole picture's height, not the region's, since y counts from the picture's
    // top.
    const int screen_row = static_cast<int>(int64_t{y} * kHeight / height);
    const uint8_t* row = &page[static_cast<std::size_t>(screen_row) * Display::kBytesPerRow];
    for (int x = c.x0; x < c.x1; ++x) {
      const int sx = map.source_column(x);
      // The leftmost pixel is a byte's highest bit: sx = 10 reads byte 1 shifted right by 5.
      const uint8_t* colour = ((row[sx >> 3] >> (7 - (sx & 7))) & 1) != 0 ? lit : dark;
      rgb.insert(rgb.end(), colour, colour + 3);
    }
  }
  return rgb;
}

std::string zlib_compressed(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  // `size` goes in as the buffer's capacity and comes back as the length written, hence the resize
  // below.
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, data.data(),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the uint8_t casts, a signed char of 0x80 or more would spread ones over its
    // neighbours' bits.
    const uint32_t v = (uint32_t{static_cast<uint8_t>(bytes[i])} << 16) |
                       (uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (const int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  // One or two bytes are left over, padded to four digits: 0x4D alone gives "TQ==", 0x4D 0x61
  // gives "TWE=".
  if (i < bytes.size()) {
    uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// One command of `keys` carrying the region's pixels, in as many chunks as it takes.
void append_command(std::string keys, const Display::PageBits& page, const ScaleMap& map, Clipped c,
                    SixelColours colours, std::string& out) {
  const std::string payload = base64(zlib_compressed(rgb_pixels(page, map, c, colours)));
  keys += ",f=24,o=z,q=2,s=" + std::to_string(c.width()) + ",v=" + std::to_string(c.height());
  std::size_t at = 0;
  do {
    // A payload of 10000 goes as 4096, 4096 and 1808. Chunks before the last must hold whole
    // groups of four digits, so kChunkBytes has to stay a multiple of 4.
    const std::size_t n = std::min(kChunkBytes, payload.size() - at);
    const bool more = at + n < payload.size();
    out += "\x1b_G";
    // Only the first chunk says what the command is; the others say whether more follow.
    out += at == 0 ? keys + (more ? ",m=1" : "") : (more ? "m=1,q=2" : "m=0,q=2");
    out += ';';
    out.append(payload, at, n);
    out += "\x1b\\";
    at += n;
  } while (at < payload.size());
}

}  // namespace

void append_kitty_image(const Display::PageBits& page, const ScaleMap& map, SixelColours colours,
                        std::string& out) {
  const PixelRect& picture = map.rect();
  const Clipped c = clip({0, 0, picture.width, picture.height}, picture);
  if (c.width() <= 0 || c.height() <= 0) return;
  append_command("a=T,C=1,i=" + std::to_string(kKittyImageId), page, map, c, colours, out);
}

void append_kitty_delete(int id, std::string& out) {
  out += "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

void append_kitty_overlay(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                          int id, int z, SixelColours colours, std::string& out) {
  // The clipped corner is not sent, so the cursor must already stand where the clipped region
  // begins, not the one asked for.
  const Clipped c = clip(region, map.rect());
  if (c.width() <= 0 || c.height() <= 0) return;
  append_command("a=T,C=1,i=" + std::to_string(id) + ",z=" + std::to_string(z), page, map, c,
                 colours, out);
}

void append_kitty_edit(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                       SixelColours colours, std::string& out) {
  // Unlike an overlay, an edit carries its clipped corner as x and y within the image, so the
  // cursor's place does not matter.
  const Clipped c = clip(region, map.rect());
  if (c.width() <= 0 || c.height() <= 0) return;
  // Frame 1 is the image itself: its pixels are replaced, not blended.
  append_command("a=f,r=1,X=1,i=" + std::to_string(kKittyImageId) + ",x=" + std::to_string(c.x0) +
                     ",y=" + std::to_string(c.y0),
                 page, map, c, colours, out);
}

}  // namespace scr
