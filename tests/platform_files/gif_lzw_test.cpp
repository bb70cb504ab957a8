// The frame coder's data read back by giflib's decoder: the same pixels, whatever the picture
// (the string table filling up, kept full, cleared again, pictures of every size).
#include "platform/common/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Picture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 0 or 1, row after row
};

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  std::size_t at = 0;
};

int read_memory(GifFileType* gif, GifByteType* into, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t left = reader->bytes->size() - reader->at;
  const std::size_t n = std::min(left, static_cast<std::size_t>(length));
  std::memcpy(into, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

// A one-frame GIF around the coder's data, put together by hand so that only the decoder is
// giflib's.
std::vector<uint8_t> one_frame_gif(int width, int height, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&gif](int v) {
    gif.push_back(static_cast<uint8_t>(v));
    gif.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(width);
  put16(height);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // two colours
  gif.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  gif.push_back(0);
  gif.push_back(scr::GifLzwEncoder::kMinCodeSize);
  gif.insert(gif.end(), data.begin(), data.end());
  gif.push_back(0);     // end of the data
  gif.push_back(0x3B);  // end of the file
  return gif;
}

std::vector<uint8_t> decoded(const std::vector<uint8_t>& file, int width, int height) {
  MemoryReader reader{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read_memory, &error);
  if (gif == nullptr) {
    ADD_FAILURE() << GifErrorString(error);
    return {};
  }
  std::vector<uint8_t> out;
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << GifErrorString(gif->Error);
  } else if (gif->ImageCount != 1 || gif->SavedImages[0].ImageDesc.Width != width ||
             gif->SavedImages[0].ImageDesc.Height != height) {
    ADD_FAILURE() << "not the one frame written";
  } else {
    const GifByteType* raster = gif->SavedImages[0].RasterBits;
    out.assign(raster, raster + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  DGifCloseFile(gif, &error);
  return out;
}

// Each screen pixel 2 x 3 as the recordings have it, from a picture with one in `one_in` lit.
Picture sparse_window(const std::string& name, int width, int height, int one_in, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> screen(static_cast<std::size_t>(width * height));
  for (uint8_t& p : screen) p = random() % static_cast<unsigned>(one_in) == 0 ? 1 : 0;
  Picture picture{name, width * 2, height * 3, {}};
  for (int y = 0; y < height * 3; ++y) {
    for (int x = 0; x < width * 2; ++x) {
      picture.pixels.push_back(screen[static_cast<std::size_t>((y / 3) * width + x / 2)]);
    }
  }
  return picture;
}

Picture filled(const std::string& name, int width, int height, uint8_t (*pixel)(int, int)) {
  Picture picture{name, width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, y));
  }
  return picture;
}

std::vector<Picture> pictures() {
  std::vector<Picture> all;
  all.push_back(filled("one pixel", 1, 1, [](int, int) -> uint8_t { return 1; }));
  all.push_back(filled("all dark", 1440, 1044, [](int, int) -> uint8_t { return 0; }));
  all.push_back(filled("all lit", 1440, 1044, [](int, int) -> uint8_t { return 1; }));
  all.push_back(filled("odd width stripes", 13, 7, [](int x, int y) -> uint8_t {
    return static_cast<uint8_t>((x + y) % 3 == 0);
  }));
  all.push_back(filled("noise", 719, 347, [](int x, int y) -> uint8_t {
    return static_cast<uint8_t>(((x * 7919 + y * 104729) ^ (x * y)) % 5 < 2);
  }));
  // Long dark runs fill the table with long strings; the noisy half below then codes badly
  // with it, so the table is cleared and built again.
  all.push_back(filled("dark then noise", 1440, 600, [](int x, int y) -> uint8_t {
    return static_cast<uint8_t>(y >= 300 && ((x * 31 + y * 17) * (x ^ y)) % 7 < 3);
  }));
  all.push_back(sparse_window("sparse window pixels", 300, 200, 40, 1));
  all.push_back(sparse_window("busy window pixels", 720, 348, 2, 2));
  // Pixel values other than 0 and 1 are taken as lit.
  all.push_back(filled("any non-zero", 5, 3,
                       [](int x, int) -> uint8_t { return static_cast<uint8_t>(x * 60); }));
  return all;
}

TEST(GifLzwEncoderTest, GiflibDecodesTheSamePixels) {
  scr::GifLzwEncoder encoder;  // one coder for all: each frame starts afresh
  for (const Picture& picture : pictures()) {
    SCOPED_TRACE(picture.name);
    std::vector<uint8_t> data;
    encoder.start();
    // Fed in uneven pieces, as rows and repeated rows come.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < picture.pixels.size(); piece = piece * 3 + 1) {
      const std::size_t n = std::min(piece, picture.pixels.size() - at);
      encoder.put(picture.pixels.data() + at, n);
      at += n;
    }
    encoder.finish(data);
    std::vector<uint8_t> expected = picture.pixels;
    for (uint8_t& p : expected) p = p != 0 ? 1 : 0;
    EXPECT_EQ(
        decoded(one_frame_gif(picture.width, picture.height, data), picture.width, picture.height),
        expected);
    // Sub-blocks of at most 255 bytes, none empty, covering the data exactly.
    std::size_t block = 0;
    while (block < data.size()) {
      ASSERT_NE(data[block], 0);
      block += data[block] + 1u;
    }
    EXPECT_EQ(block, data.size());
  }
}

}  // namespace
