/*
 * Turns the bytes written to a terminal back into pixels, so tests can compare them with a page
 * scaled directly. TerminalPicture::apply walks the bytes, lets skip_control_sequence track the
 * cursor, and pastes what decode_sixel returns at the cursor's cell. The picture and the cursor
 * persist from one apply call to the next, so output must be applied in the order it was written.
 * expected_picture builds the other side of the comparison, and crop cuts out the part to compare.
 */
#include "tests/platform_terminal/terminal_picture.h"

#include <sixel.h>

#include <cstdlib>
#include <stdexcept>

namespace scr::testing_support {

IndexImage decode_sixel(std::string_view image) {
  // libsixel takes a non-const pointer, so it gets a copy.
  std::string bytes(image);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  if (SIXEL_FAILED(status)) throw std::runtime_error("libsixel could not decode the image");
  IndexImage out{width, height, std::vector<uint8_t>(pixels, pixels + width * height)};
  std::free(pixels);
  std::free(palette);
  return out;
}

IndexImage expected_picture(const Display::PageBits& page, const ScaleMap& map) {
  const PixelRect picture{0, 0, map.rect().width, map.rect().height};
  // Moved to the origin so that the buffer holds the picture alone, without the margins around it.
  const ScaleMap at_origin(picture);
  std::vector<uint32_t> argb(static_cast<std::size_t>(picture.width) * picture.height);
  // The lookup table is made with 1 and 0 in place of colours, so each 32-bit pixel already is an
  // index and narrows to a byte unchanged.
  paint_scaled(page, make_pixel_lut(1, 0), at_origin, 0, kHeight, argb.data(), picture.width * 4);
  IndexImage out{picture.width, picture.height, {}};
  out.pixels.assign(argb.begin(), argb.end());
  return out;
}

bool skip_control_sequence(std::string_view bytes, std::size_t& i, int& row, int& column) {
  // Starts after "ESC [", because '[' (0x5B) itself lies in the range of final bytes.
  std::size_t end = i + 2;
  while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
  if (end >= bytes.size()) return false;
  if (bytes[end] == 'H') {
    const std::string params(bytes.substr(i + 2, end - i - 2));
    const std::size_t semi = params.find(';');
    // Terminal positions count from 1: "50;1" gives row 49, column 0.
    row = std::atoi(params.c_str()) - 1;
    column = semi == std::string::npos ? 0 : std::atoi(params.c_str() + semi + 1) - 1;
  }
  i = end + 1;
  return true;
}

Display::PageBits page_of(const GrayImage& image) {
  Display::PageBits page{};
  for (int y = 0; y < std::min(image.height, kHeight); ++y) {
    for (int x = 0; x < std::min(image.width, kWidth); ++x) {
      // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1 of its row.
      if (image.lit(x, y)) page[y * Display::kBytesPerRow + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return page;
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> sixel_images(std::string_view bytes) {
  std::vector<std::string> images;
  for (std::size_t at = bytes.find("\x1bP"); at != std::string_view::npos;
       at = bytes.find("\x1bP", at + 2)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    if (end == std::string_view::npos) break;
    images.emplace_back(bytes.substr(at, end + 2 - at));
    // The loop's step adds 2, so the search resumes just past the terminator.
    at = end;
  }
  return images;
}

TerminalPicture::TerminalPicture(PixelSize text_area, PixelSize cell)
    : image_{text_area.width, text_area.height,
             std::vector<uint8_t>(static_cast<std::size_t>(text_area.width) * text_area.height,
                                  255)},
      cell_(cell) {}

int TerminalPicture::apply(std::string_view bytes) {
  int images = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      if (!skip_control_sequence(bytes, i, row_, column_)) break;
    } else if (bytes.compare(i, 2, "\x1bP") == 0) {
      const std::size_t end = bytes.find("\x1b\\", i);
      if (end == std::string_view::npos) break;
      const IndexImage sixel = decode_sixel(bytes.substr(i, end + 2 - i));
      ++images;
      // The cursor counts cells, the picture pixels: row 2 with cells 23 high starts at y = 46.
      const int left = column_ * cell_.width;
      const int top = row_ * cell_.height;
      for (int y = 0; y < sixel.height && top + y < image_.height; ++y) {
        for (int x = 0; x < sixel.width && left + x < image_.width; ++x) {
          image_.pixels[static_cast<std::size_t>(top + y) * image_.width + left + x] =
              sixel.at(x, y);
        }
      }
      i = end + 2;
    } else {
      ++i;
    }
  }
  return images;
}

// `rect` must lie within the picture, as at() checks no bounds.
IndexImage TerminalPicture::crop(PixelRect rect) const {
  IndexImage out{rect.width, rect.height, {}};
  out.pixels.reserve(static_cast<std::size_t>(rect.width) * rect.height);
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) out.pixels.push_back(image_.at(x, y));
  }
  return out;
}

}  // namespace scr::testing_support
