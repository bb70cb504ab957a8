/*
 * Looks at a GIF in two ways. read_gif lets giflib decode it, draws the images one over another on
 * a canvas and reduces each result to a one-bit picture of 720 by 348. gif_layout walks the raw
 * bytes instead, finding where frames end, adding up delays and telling whether the file is
 * complete, so it also gives an answer for one that was cut short.
 */
#include "tests/support/gif_image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace scr::testing_support {

namespace {
constexpr int kScreenWidth = 720, kScreenHeight = 348, kRowBytes = kScreenWidth / 8;

bool any_loop_block(const ExtensionBlock* blocks, int count) {
  for (int e = 0; e < count; ++e) {
    if (blocks[e].Function == APPLICATION_EXT_FUNC_CODE && blocks[e].ByteCount == 11 &&
        std::memcmp(blocks[e].Bytes, "NETSCAPE2.0", 11) == 0) {
      return true;
    }
  }
  return false;
}
}  // namespace

GifPlayback read_gif(const std::string& path) {
  GifPlayback out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  // 1440 by 696 gives 2 and 2; multiplying back below catches a size that is not a whole multiple.
  const int scale_x = out.width / kScreenWidth, scale_y = out.height / kScreenHeight;
  EXPECT_TRUE(scale_x >= 1 && scale_y >= 1 && out.width == kScreenWidth * scale_x &&
              out.height == kScreenHeight * scale_y)
      << out.width << " x " << out.height;
  if (gif->SColorMap != nullptr && gif->SColorMap->ColorCount >= 2) {
    for (int i = 0; i < 2; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      out.palette[i] = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
    }
  }
  // Not cleared between images, so what a smaller image does not cover stays from the earlier
  // ones.
  std::vector<uint8_t> canvas(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (any_loop_block(image.ExtensionBlocks, image.ExtensionBlockCount)) out.loops = true;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    GifPlayback::Frame frame{
        d.Left, d.Top, d.Width, d.Height, control.DelayTime, control.DisposalMode, {}};
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        canvas[static_cast<std::size_t>(d.Top + y) * out.width + d.Left + x] =
            image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
      }
    }
    frame.screen.assign(kRowBytes * kScreenHeight, 0);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        // The top left pixel of a block stands for it; at scale 2, screen pixel (3, 1) starts at
        // canvas (6, 2).
        const uint8_t* block =
            &canvas[static_cast<std::size_t>(y * scale_y) * out.width + x * scale_x];
        for (int by = 0; by < scale_y; ++by) {
          for (int bx = 0; bx < scale_x; ++bx) {
            if (block[by * out.width + bx] != block[0]) out.blocks_uniform = false;
          }
        }
        if (block[0] != 0) {
          // x 10 sets 0x20 in byte 1, the leftmost pixel being the high bit.
          frame.screen[static_cast<std::size_t>(y * kRowBytes + x / 8)] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
    out.frames.push_back(std::move(frame));
  }
  // giflib gives extensions before an image to that image, and those after the last to the file.
  if (any_loop_block(gif->ExtensionBlocks, gif->ExtensionBlockCount)) out.loops = true;
  DGifCloseFile(gif, &error);
  return out;
}

GifLayout gif_layout(const std::string& bytes) {
  GifLayout layout;
  const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(bytes[at]); };
  // A colour table of 2^(n+1) entries follows a block whose packed field has bit 7 set.
  const auto table_size = [&](std::size_t packed_at) {
    // Three bytes an entry: a packed field of 0x80 gives 3 << 1 = 6 bytes, 0x87 gives 768.
    return (byte(packed_at) & 0x80) != 0 ? 3u << ((byte(packed_at) & 7) + 1) : 0u;
  };
  // Past the sub-blocks starting at `at`; 0 when they run off the end.
  const auto skip_sub_blocks = [&](std::size_t at) -> std::size_t {
    while (at < bytes.size()) {
      const std::size_t length = byte(at);
      if (length == 0) return at + 1;
      // The length does not count its own byte: from 02 aa bb 00 at 0, the next length is at 3 and
      // the result is 4.
      at += length + 1;
    }
    return 0;
  };
  if (bytes.size() < 13 || bytes.compare(0, 6, "GIF89a") != 0) return layout;
  // Six bytes of signature and seven of screen descriptor, whose packed field is byte 10.
  std::size_t at = 13 + table_size(10);
  while (at < bytes.size()) {
    const uint8_t kind = byte(at);
    if (kind == 0x3B) {
      // Bytes after the trailer count against completeness too.
      layout.complete = at + 1 == bytes.size();
      return layout;
    }
    if (kind == 0x21 && at + 2 < bytes.size()) {
      if (byte(at + 1) == 0xF9 && at + 6 < bytes.size()) {
        // The delay is in hundredths of a second, low byte first: 2C 01 is 44 + 256 = 300, three
        // seconds.
        layout.total_cs += byte(at + 4) | (byte(at + 5) << 8);
      }
      at = skip_sub_blocks(at + 2);
    } else if (kind == 0x2C && at + 10 < bytes.size()) {
      at = skip_sub_blocks(at + 10 + table_size(at + 9) + 1);  // after the LZW code size
      if (at != 0) layout.frame_ends.push_back(at);
    } else {
      return layout;
    }
    if (at == 0) return layout;
  }
  return layout;
}

}  // namespace scr::testing_support
