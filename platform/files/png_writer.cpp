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

extern "C" void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void on_png_warning(png_structp, png_const_charp) {}

extern "C" void append_to_buffer(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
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

// Only trivially destructible locals live here, as libpng reports errors by longjmp.
bool encode_rows(std::string& bytes, const Display::PageBits& page, ErrorText& error) {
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, append_to_buffer, flush_nothing);
  // 1-bit greyscale stores the leftmost pixel in the top bit and 1 as white: exactly the page.
  png_set_IHDR(png, info, kWidth, kHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    png_write_row(png, page.data() + static_cast<std::size_t>(y) * Display::kBytesPerRow);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_page_png(const Display::PageBits& page) {
  std::string bytes;
  ErrorText error{};
  if (!encode_rows(bytes, page, error)) throw std::runtime_error(error.text);
  return bytes;
}

void write_page_png(const Display::PageBits& page, const std::string& path) {
  try {
    write_output_file(path, encode_page_png(page));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("cannot write '" + path + "': " + e.what());
  }
}

}  // namespace scr
