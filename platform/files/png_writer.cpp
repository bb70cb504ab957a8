#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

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

// Only trivially destructible locals live here, as libpng reports errors by longjmp.
bool write_rows(std::FILE* file, const Display::PageBits& page, ErrorText& error) {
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
  png_init_io(png, file);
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

void write_page_png(const Display::PageBits& page, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    throw std::runtime_error("cannot write '" + path + "': " + std::strerror(errno));
  }
  ErrorText error{};
  const bool written = write_rows(file, page, error);
  const bool closed = std::fclose(file) == 0;
  if (!written) throw std::runtime_error("cannot write '" + path + "': " + error.text);
  if (!closed) throw std::runtime_error("cannot write '" + path + "': " + std::strerror(errno));
}

}  // namespace scr
