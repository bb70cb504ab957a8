// Reads a screen recording back with giflib, as a viewer plays it: each frame laid over the
// ones before it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scr::testing_support {

struct GifPlayback {
  int width = 0, height = 0;
  std::array<uint32_t, 2> palette{};  // 0xRRGGBB of index 0 and 1
  bool loops = false;                 // the NETSCAPE2.0 extension asks to play for ever
  struct Frame {
    int x = 0, y = 0, width = 0, height = 0;  // the rectangle it covers
    int delay_cs = 0;
    int disposal = 0;
    // The whole picture after this frame, one bit a screen pixel packed as a page is (90 bytes
    // a row), read from the top-left device pixel of each screen pixel's block.
    std::vector<uint8_t> screen;
  };
  std::vector<Frame> frames;
  // Every block of device pixels that stands for one screen pixel was one colour in every frame.
  bool blocks_uniform = true;

  int64_t total_cs() const {
    int64_t sum = 0;
    for (const Frame& f : frames) sum += f.delay_cs;
    return sum;
  }
};

// Fails the calling test (and returns no frames) when the file is no complete GIF.
GifPlayback read_gif(const std::string& path);

// The blocks of a GIF file, walked without decoding a pixel: cheap for a recording of any
// length, where decoding every frame is not.
struct GifLayout {
  bool complete = false;                // every block whole, the trailer last
  std::vector<std::size_t> frame_ends;  // the offset just past each frame's image data
  int64_t total_cs = 0;                 // the frames' delays added up
};
GifLayout gif_layout(const std::string& bytes);

}  // namespace scr::testing_support
