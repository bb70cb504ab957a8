// Build-time tool: renders a program's start-up screen headless, as the program draws it, and
// cuts its icons from that picture: PNG files for the desktop and the page, and the grey levels
// the window shows as its icon, as a C++ source compiled into the program.
//
//   render_icon PROGRAM OUTPUT_DIR
//
// writes OUTPUT_DIR/PROGRAM-32.png ... PROGRAM-256.png and OUTPUT_DIR/PROGRAM_icon.cpp.
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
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
void run_program(scr::Services& services) {
  Program program(services);
  program.run();
}

// Where each program's picture is taken and what of it makes the icon.
struct IconSource {
  std::string_view command;
  std::function<void(scr::Services&)> body;
  int at_ms;  // program time of the picture
  icons::Crop crop;
};

const IconSource kSources[] = {
    // The map with two airports, the coastline and the ownship setting off.
    {"flyboard", run_program<flyboard::Flyboard>, 2000, {420, 260, 512}},
    // The start mark with the cross on it.
    {"wayplot5", run_program<wayplot5::Wayplot5>, 1000, {186, 248, 128}},
    // The runway below the horizon, the side marker beside it.
    {"glidevue", run_program<glidevue::Glidevue>, 2000, {492, 430, 256}},
};

constexpr int kIconSizes[] = {32, 64, 128, 256};
constexpr int kWindowIconSize = 64;

scr::Display::PageBits start_up_picture(const IconSource& source) {
  scr::Script script = scr::parse_script("wait " + std::to_string(source.at_ms) + "\nquit\n");
  scr::Display::PageBits page{};
  script.commands.insert(script.commands.begin() + 1,
                         scr::ScriptCommand::call([&page](scr::Services& s) {
                           page = s.display().bits(s.display().visible_page());
                         }));
  scr::HeadlessPlatform platform(std::move(script));
  scr::Services services(platform);
  try {
    source.body(services);
  } catch (const scr::ProgramExit&) {
    // the script's quit, right after the picture was taken
  }
  return page;
}

void write_icon_png(const std::vector<uint8_t>& grey, int size, const std::string& path) {
  std::vector<uint8_t> rgb;
  for (const uint32_t pixel : scr::tinted_argb(grey, scr::phosphor_colour(scr::Phosphor::White))) {
    for (const int shift : {16, 8, 0}) rgb.push_back(static_cast<uint8_t>(pixel >> shift));
  }
  scr::write_png(
      {size, size, scr::PngPicture::Format::Rgb8, {}, 3 * static_cast<std::size_t>(size), rgb},
      path);
}

void write_window_icon_source(const std::vector<uint8_t>& grey, std::string_view command,
                              const std::string& path) {
  std::ofstream out(path);
  out << "// " << command << "'s window icon, cut from its start-up screen by render_icon.\n"
      << "#include \"runner/built_icon.h\"\n\nnamespace {\n\nconstexpr uint8_t kGrey["
      << kWindowIconSize << " * " << kWindowIconSize << "] = {";
  for (std::size_t i = 0; i < grey.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(grey[i]) << ',';
  }
  out << "\n};\n\n}  // namespace\n\nconst scr::ProgramIcon scr::kBuiltIcon{" << kWindowIconSize
      << ", kGrey};\n";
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
      const scr::Display::PageBits page = start_up_picture(source);
      for (const int size : kIconSizes) {
        write_icon_png(icons::icon_grey(page, source.crop, size), size,
                       dir + "/" + std::string(command) + "-" + std::to_string(size) + ".png");
      }
      write_window_icon_source(icons::icon_grey(page, source.crop, kWindowIconSize), command,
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
