// Writes the page's tables (page_tables.h) to the file named first on the command line and, when
// a folder follows, each program's web app manifest (<program>.webmanifest) into it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "runner/help_text.h"
#include "wayplot5/wayplot5_info.h"
#include "web/tables_tool/page_tables.h"
#include "web/tables_tool/web_manifest.h"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "write_page_tables: cannot write " << path << '\n';
  std::remove(path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: write_page_tables OUTPUT.js [MANIFEST_DIR]\n";
    return 2;
  }
  const scr::ProgramInfo* const programs[] = {&flyboard::kProgramInfo, &wayplot5::kProgramInfo,
                                              &glidevue::kProgramInfo};
  // The page lists the programs in the order --help names them.
  for (std::size_t i = 0; i < std::size(programs); ++i) {
    if (i >= scr::kProgramCommands.size() || programs[i]->command != scr::kProgramCommands[i]) {
      std::cerr << "write_page_tables: the programs differ from the suite's list\n";
      return 1;
    }
  }
  if (!write_file(argv[1], scr::page_tables_script(programs))) return 1;
  if (argc == 3) {
    for (const scr::ProgramInfo* info : programs) {
      const std::string path =
          std::string(argv[2]) + "/" + std::string(info->command) + ".webmanifest";
      if (!write_file(path, scr::web_manifest(*info))) return 1;
    }
  }
  return 0;
}
