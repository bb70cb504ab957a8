/*
 * Turns a picture's packed rows into PNG bytes in memory, and then, for the write functions, into
 * a file. encode_png checks the rows against the picture's size before encode_rows drives libpng,
 * whose output callback appends to a string. A libpng error leaves by longjmp with its text in an
 * ErrorText, and becomes a std::runtime_error only after encode_rows has returned. Encoding ends
 * before write_output_file is called, so a picture that cannot be encoded leaves the file
 * untouched.
 */
#include "platform/files/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/files/output_file.h"

namespace scr {

namespace {

struct ErrorText {
  char text[256];
};

// libpng requires that this does not return: the jump lands at the setjmp in encode_rows. The
// message is copied first, cut to 255 characters if longer.
extern "C" void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

// Given so that libpng does not print warnings on standard error, as it does by default.
extern "C" void on_png_warning(png_structp, png_const_charp) {}

extern "C" void append_to_buffer(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  // The flag carries the failure out of the handler, so that the longjmp does not leave a catch
  // block with its exception still alive.
  bool appended = true;
  try {
    bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  // No exception may pass through libpng; its own error path leaves by longjmp.
  if (!appended) png_error(png, "out of memory");
}

extern "C" void flush_nothing(png_structp) {}

int png_colour_type(PngPicture::Format format) {
  switch (format) {
    case PngPicture::Format::Palette1:
      return PNG_COLOR_TYPE_PALETTE;
    case PngPicture::Format::Rgb8:
      return PNG_COLOR_TYPE_RGB;
    case PngPicture::Format::Rgba8:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    case PngPicture::Format::Gray1:
      break;
  }
  return PNG_COLOR_TYPE_GRAY;
}

std::size_t bytes_per_row(const PngPicture& picture) {
  const auto width = static_cast<std::size_t>(picture.width);
  switch (picture.format) {
    case PngPicture::Format::Rgb8:
      return 3 * width;
    case PngPicture::Format::Rgba8:
      return 4 * width;
    case PngPicture::Format::Gray1:
    case PngPicture::Format::Palette1:
      break;
  }
  // Rounded up to whole bytes: 720 pixels take 90, 721 take 91.
  return (width + 7) / 8;
}

// Only trivially destructible locals live here, as libpng reports errors by longjmp.
bool encode_rows(std::string& bytes, const PngPicture& picture, ErrorText& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(error.text, sizeof error.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(error.text, sizeof error.text, "out of memory");
    return false;
  }
  // Errors in the calls below come back here. Both pointers were set before this point and do not
  // change until they are destroyed, so they still hold their values after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, append_to_buffer, flush_nothing);
  const bool bytes_a_channel =
      picture.format == PngPicture::Format::Rgb8 || picture.format == PngPicture::Format::Rgba8;
  const int bit_depth = bytes_a_channel ? 8 : 1;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), bit_depth, png_colour_type(picture.format),
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.format == PngPicture::Format::Palette1) {
    png_color palette[2];
    for (int i = 0; i < 2; ++i) {
      const uint32_t rgb = picture.palette[static_cast<std::size_t>(i)];
      // Each cast keeps the low byte: 0xFF123456 gives 0x12, 0x34, 0x56.
      palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                    static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, palette, 2);
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    // Steps by row_bytes, which may exceed what the width needs; libpng reads only the pixels'
    // bytes and the padding is skipped.
    png_write_row(png, picture.rows.data() + static_cast<std::size_t>(y) * picture.row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png(const PngPicture& picture) {
  // The order matters: a positive width makes bytes_per_row at least 1, so row_bytes is not zero
  // when it divides. Dividing also avoids a product that could overflow. With 90-byte rows and
  // height 348, 31320 bytes pass, while 31319 give 347 and throw.
  if (picture.width <= 0 || picture.height <= 0 || picture.row_bytes < bytes_per_row(picture) ||
      picture.rows.size() / picture.row_bytes < static_cast<std::size_t>(picture.height)) {
    throw std::runtime_error("the rows do not hold the picture");
  }
  std::string bytes;
  ErrorText error{};
  if (!encode_rows(bytes, picture, error)) throw std::runtime_error(error.text);
  return bytes;
}

void write_png(const PngPicture& picture, const std::string& path) {
  try {
    write_output_file(path, encode_png(picture));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("cannot write '" + path + "': " + e.what());
  }
}

// 1-bit greyscale stores the leftmost pixel in the top bit and 1 as white: exactly the page.
std::string encode_page_png(const Display::PageBits& page) {
  return encode_png({kWidth, kHeight, PngPicture::Format::Gray1, {}, Display::kBytesPerRow, page});
}

void write_page_png(const Display::PageBits& page, const std::string& path) {
  write_png({kWidth, kHeight, PngPicture::Format::Gray1, {}, Display::kBytesPerRow, page}, path);
}

}  // namespace scr
