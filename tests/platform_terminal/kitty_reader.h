// What a terminal keeping kitty's images would show for the bytes the terminal platform writes:
// cursor moves, and graphics commands (chunks joined, base64 decoded, zlib inflated) that
// transmit, edit in place and delete images. Anything the platform should never send (an
// unknown action or format, an edit outside its image, a chunk over the protocol's size, data
// of the wrong size) throws.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform_terminal/terminal_picture.h"

namespace scr::testing_support {

struct KittyImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  int column = 0, row = 0;    // the cell it is placed at
  int z = 0;                  // images higher up are drawn over lower ones
  int order = 0;              // and among those as high, later ones over earlier ones
  uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

class KittyReader {
 public:
  // Applies the bytes; returns how many whole commands they held.
  int apply(std::string_view bytes);
  const std::map<int, KittyImage>& images() const { return images_; }
  // Image `id` as palette indices: 1 where it is `lit`, 0 where `dark`, 2 elsewhere.
  IndexImage indexed(int id, uint32_t dark, uint32_t lit) const;
  int edits() const { return edits_; }
  // What the images show over the picture's rectangle of the text area (in pixels, on cell
  // corners), as palette indices like indexed(); 2 where no image is.
  IndexImage composite(PixelRect picture, PixelSize cell, uint32_t dark, uint32_t lit) const;

 private:
  void command(const std::map<std::string, std::string>& keys, const std::string& data);

  std::map<int, KittyImage> images_;
  int row_ = 0, column_ = 0;
  int edits_ = 0;
  int transmitted_ = 0;
  // A command whose chunks have not all come.
  std::map<std::string, std::string> pending_keys_;
  std::string pending_data_;
  bool pending_ = false;
};

}  // namespace scr::testing_support
