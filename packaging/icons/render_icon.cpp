// Build-time tool: has a program draw its mark for its icons (its own symbol, large and bold, by
// its own drawing code) on a headless screen, and makes its icons of that picture on a dark
// rounded square: PNG files for the desktop and the page, and the grey levels and opacity the
// window shows as its icon, as a C++ source compiled into the program.
//
//   render_icon PROGRAM OUTPUT_DIR
//
// writes OUTPUT_DIR/PROGRAM-32.png ... PROGRAM-512.png and OUTPUT_DIR/PROGRAM_icon.cpp.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flyboard/flyboard.h"
#include "glidevue/glidevue.h"
#include "packaging/icons/icon_picture.h"
#include "platform/common/platform_settings.h"
#include "platform/common/program_icon.h"
#include "platform/files/png_writer.h"
#include "platform/headless/headless.h"
#include "script/script.h"
#include "services/services.h"
#include "wayplot5/wayplot5.h"

namespace {

template <class Program>
void draw_mark(scr::Services& services) {
  Program program(services);
  program.draw_icon_mark();
}

// Each program's mark and the square of the window's picture it fills.
struct IconSource {
  std::string_view command;
  void (*draw)(scr::Services&);
};

const IconSource kSources[] = {
    {"flyboard", draw_mark<flyboard::Flyboard>},
    {"wayplot5", draw_mark<wayplot5::Wayplot5>},
    {"glidevue", draw_mark<glidevue::Glidevue>},
};
// The square around the screen's centre that every mark fills, 1024 x 1024 device pixels of the
// 1440 x 1044 the default window shows: a multiple of every icon size asked for.
constexpr icons::Crop kMarkSquare{208, 10, 1024};

// 32 to 256 for the desktop, 512 for the page's web app manifest (cmake/program.cmake).
constexpr int kIconSizes[] = {32, 64, 128, 256, 512};
constexpr int kWindowIconSize = 64;

scr::Display::PageBits mark_picture(const IconSource& source) {
  scr::HeadlessPlatform platform(scr::parse_script(""));
  scr::Services services(platform);
  source.draw(services);
  return services.display().bits(services.display().active_page());
}

void write_icon_png(const icons::FramedIcon& icon, int size, const std::string& path) {
  std::vector<uint8_t> rgba;
  for (const uint32_t pixel :
       scr::tinted_argb(icon.grey, scr::phosphor_colour(scr::Phosphor::White), icon.alpha)) {
    for (const int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(pixel >> shift));
  }
  scr::write_png(
      {size, size, scr::PngPicture::Format::Rgba8, {}, 4 * static_cast<std::size_t>(size), rgba},
      path);
}

void write_levels(std::ofstream& out, std::string_view name, const std::vector<uint8_t>& levels) {
  out << "constexpr uint8_t " << name << "[" << kWindowIconSize << " * " << kWindowIconSize
      << "] = {";
  for (std::size_t i = 0; i < levels.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(levels[i]) << ',';
  }
  out << "\n};\n\n";
}

void write_window_icon_source(const icons::FramedIcon& icon, std::string_view command,
                              const std::string& path) {
  std::ofstream out(path);
  out << "// " << command << "'s window icon, its mark drawn by render_icon.\n"
      << "#include \"runner/built_icon.h\"\n\nnamespace {\n\n";
  write_levels(out, "kGrey", icon.grey);
  write_levels(out, "kAlpha", icon.alpha);
  out << "}  // namespace\n\nconst scr::ProgramIcon scr::kBuiltIcon{" << kWindowIconSize
      << ", kGrey, kAlpha};\n";
  if (!out.flush()) throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: render_icon PROGRAM OUTPUT_DIR\n";
    return 2;
  }
  const std::string_view command = argv[1];
  const std::string dir = argv[2];
  for (const IconSource& source : kSources) {
    if (source.command != command) continue;
    try {
      const scr::Display::PageBits page = mark_picture(source);
      for (const int size : kIconSizes) {
        write_icon_png(icons::framed_icon(page, kMarkSquare, size), size,
                       dir + "/" + std::string(command) + "-" + std::to_string(size) + ".png");
      }
      write_window_icon_source(icons::framed_icon(page, kMarkSquare, kWindowIconSize), command,
                               dir + "/" + std::string(command) + "_icon.cpp");
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "render_icon: " << command << ": " << e.what() << '\n';
      return 1;
    }
  }
  std::cerr << "render_icon: no such program: " << command << '\n';
  return 2;
}
