// Writes the page's tables (page_tables.h) to the file named on the command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "runner/help_text.h"
#include "wayplot5/wayplot5_info.h"
#include "web/tables_tool/page_tables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_page_tables OUTPUT.js\n";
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
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << scr::page_tables_script(programs);
  out.close();
  if (!out) {
    std::cerr << "write_page_tables: cannot write " << argv[1] << '\n';
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
