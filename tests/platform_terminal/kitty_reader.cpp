/*
 * Replays terminal output into a small model of a cursor plus a set of images, so that tests can
 * compare pixels. Bytes pass through apply(), which tracks the cursor and joins chunks, then
 * command(), which decodes the payload and changes the stored images; indexed() and composite()
 * only read the result. The cursor, the stored images and a half-received command persist between
 * apply() calls, so output must be fed in order and once. Unexpected input throws
 * std::runtime_error.
 */
#include "tests/platform_terminal/kitty_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace scr::testing_support {
namespace {

constexpr std::size_t kMaxChunk = 4096;

// Each character adds six bits, and a byte is taken off the top once eight are waiting. For
// "TWE=", T (19) and W (22) make 1238, and 1238 >> 4 gives 77, 'M'; E leaves ten bits, which give
// 'a', and the last two are dropped at '='. Older bits shifted out of the 32 have already been
// written.
std::string from_base64(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') {
      v = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      v = c - '0' + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else if (c == '=') {
      break;
    } else {
      throw std::runtime_error("not base64");
    }
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// `size` is what the caller expects, not a hint: a longer stream fails inside uncompress for want
// of room, and a shorter one succeeds but leaves `got` below `size`.
std::string inflated(const std::string& data, std::size_t size) {
  std::string out(size, '\0');
  uLongf got = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                 reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK ||
      got != size) {
    throw std::runtime_error("the data does not inflate to the image's size");
  }
  return out;
}

// Splits "a=T,i=5" at commas, then each pair at its first '='. A repeated key keeps its last
// value, and empty text gives an empty map.
std::map<std::string, std::string> parse_keys(std::string_view text) {
  std::map<std::string, std::string> keys;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) throw std::runtime_error("a key without a value");
    keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  return keys;
}

// A negative `otherwise`, the default, makes the key required. A negative value that is present,
// such as z=-1, is still returned as it is.
int number(const std::map<std::string, std::string>& keys, const std::string& key,
           int otherwise = -1) {
  const auto at = keys.find(key);
  if (at == keys.end()) {
    if (otherwise < 0) throw std::runtime_error("no " + key);
    return otherwise;
  }
  return std::atoi(at->second.c_str());
}

std::string word(const std::map<std::string, std::string>& keys, const std::string& key) {
  const auto at = keys.find(key);
  return at == keys.end() ? "" : at->second;
}

// The pixels of a command that carries them: RGB, zlib-compressed, s x v.
std::vector<uint32_t> pixels_of(const std::map<std::string, std::string>& keys,
                                const std::string& data) {
  if (word(keys, "f") != "24" || word(keys, "o") != "z") {
    throw std::runtime_error("not compressed RGB");
  }
  const int width = number(keys, "s"), height = number(keys, "v");
  if (width <= 0 || height <= 0) throw std::runtime_error("an empty image");
  // The cast comes first so that the whole product is computed in std::size_t rather than int.
  const std::string rgb = inflated(from_base64(data), static_cast<std::size_t>(width) * height * 3);
  std::vector<uint32_t> out(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Going through uint8_t matters where char is signed: 0xFF would otherwise widen to 0xFFFFFFFF
    // and spill into the other channels. Bytes FF B0 00 become 0xFFB000.
    out[i] = (uint32_t{static_cast<uint8_t>(rgb[3 * i])} << 16) |
             (uint32_t{static_cast<uint8_t>(rgb[3 * i + 1])} << 8) |
             static_cast<uint8_t>(rgb[3 * i + 2]);
  }
  return out;
}

}  // namespace

int KittyReader::apply(std::string_view bytes) {
  int commands = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      // Stopping here or at an unfinished graphics command drops the rest of `bytes`; only whole
      // chunks are remembered, so callers should cut their input after a complete sequence.
      if (!skip_control_sequence(bytes, i, row_, column_)) break;
    } else if (bytes.compare(i, 3, "\x1b_G") == 0) {
      const std::size_t end = bytes.find("\x1b\\", i);
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(i + 3, end - i - 3);
      const std::size_t semi = body.find(';');
      const auto keys = parse_keys(body.substr(0, semi));
      const std::string_view data =
          semi == std::string_view::npos ? std::string_view{} : body.substr(semi + 1);
      // The query at the start asks for its answer; it is no picture.
      if (!pending_ && word(keys, "a") == "q") {
        i = end + 2;
        continue;
      }
      // The limit is on the base64 text of one chunk, before joining; exactly 4096 passes.
      if (data.size() > kMaxChunk) throw std::runtime_error("a chunk over 4096 bytes");
      if (word(keys, "q") != "2") throw std::runtime_error("a command that asks for a reply");
      // The first chunk's keys describe the whole command; from later ones only q and m are read.
      if (!pending_) pending_keys_ = keys;
      pending_data_ += data;
      // A missing m reads as "", so a command sent in one piece completes at once.
      pending_ = word(keys, "m") == "1";
      if (!pending_) {
        command(pending_keys_, pending_data_);
        pending_data_.clear();
        ++commands;
      }
      i = end + 2;
    } else {
      ++i;
    }
  }
  return commands;
}

void KittyReader::command(const std::map<std::string, std::string>& keys, const std::string& data) {
  const std::string action = word(keys, "a");
  const int id = number(keys, "i");
  if (action == "T") {
    // The reader leaves row_ and column_ alone after an image, which is right only if the
    // placement does not move the cursor.
    if (word(keys, "C") != "1") throw std::runtime_error("a placement that moves the cursor");
    KittyImage image;
    image.width = number(keys, "s");
    image.height = number(keys, "v");
    image.rgb = pixels_of(keys, data);
    image.column = column_;
    image.row = row_;
    image.z = number(keys, "z", 0);
    // Sending an id again replaces its image and gives it a new order, so it rises above others of
    // the same z.
    image.order = transmitted_++;
    images_[id] = std::move(image);
  } else if (action == "f") {
    const auto at = images_.find(id);
    if (at == images_.end()) throw std::runtime_error("an edit of no image");
    if (number(keys, "r") != 1) throw std::runtime_error("an edit of another frame");
    KittyImage& image = at->second;
    const int x = number(keys, "x", 0), y = number(keys, "y", 0);
    const int width = number(keys, "s"), height = number(keys, "v");
    // Checked before any pixel is written, as the copy below indexes without bounds checks. Zero
    // or negative sizes are refused later, by pixels_of().
    if (x < 0 || y < 0 || x + width > image.width || y + height > image.height) {
      throw std::runtime_error("an edit outside its image");
    }
    const std::vector<uint32_t> rgb = pixels_of(keys, data);
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        // The edit's rows are packed at its own width, the image's at the image's. In an image 10
        // wide, an edit at x=2, y=3 writes its second pixel to 3 * 10 + 2 + 1 = 33.
        image.rgb[static_cast<std::size_t>(y + r) * image.width + x + c] =
            rgb[static_cast<std::size_t>(r) * width + c];
      }
    }
    ++edits_;
  } else if (action == "d") {
    if (word(keys, "d") != "I") throw std::runtime_error("a deletion of something else");
    // Erasing an id that is not stored does nothing and does not throw.
    images_.erase(id);
  } else {
    throw std::runtime_error("an unknown action " + action);
  }
}

IndexImage KittyReader::indexed(int id, uint32_t dark, uint32_t lit) const {
  // Throws std::out_of_range when no image has this id.
  const KittyImage& image = images_.at(id);
  IndexImage out{image.width, image.height, {}};
  out.pixels.reserve(image.rgb.size());
  for (const uint32_t p : image.rgb) out.pixels.push_back(p == lit ? 1 : p == dark ? 0 : 2);
  return out;
}

IndexImage KittyReader::composite(PixelRect picture, PixelSize cell, uint32_t dark,
                                  uint32_t lit) const {
  IndexImage out{picture.width, picture.height,
                 std::vector<uint8_t>(static_cast<std::size_t>(picture.width) * picture.height, 2)};
  std::vector<const KittyImage*> stack;
  for (const auto& [id, image] : images_) stack.push_back(&image);
  // The map iterates by id, which says nothing about depth. Sorting lowest first lets later images
  // overwrite earlier ones; `order` is unique, so ties in z are always settled.
  std::sort(stack.begin(), stack.end(), [](const KittyImage* a, const KittyImage* b) {
    return a->z != b->z ? a->z < b->z : a->order < b->order;
  });
  for (const KittyImage* image : stack) {
    // Moves from cells to pixels relative to the picture. With 16 x 23 cells and a picture at
    // 80,23, an image at column 5, row 1 lands at 0,0. Either value may be negative, and pixels
    // outside the picture are skipped.
    const int left = image->column * cell.width - picture.x;
    const int top = image->row * cell.height - picture.y;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        if (left + x < 0 || top + y < 0 || left + x >= out.width || top + y >= out.height) continue;
        const uint32_t p = image->at(x, y);
        // A pixel of neither colour writes 2 over whatever lay below, so stray colours on top show
        // up as a mismatch.
        out.pixels[static_cast<std::size_t>(top + y) * out.width + left + x] = p == lit    ? 1
                                                                               : p == dark ? 0
                                                                                           : 2;
      }
    }
  }
  return out;
}

}  // namespace scr::testing_support
