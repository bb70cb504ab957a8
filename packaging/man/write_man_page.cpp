// Build-time tool: writes a program's manual page from the runner's and the program's tables.
//
//   write_man_page PROGRAM VERSION DATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "packaging/man/man_page.h"
#include "wayplot5/wayplot5_info.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: write_man_page PROGRAM VERSION DATE OUTPUT\n";
    return 2;
  }
  const std::string_view command = argv[1];
  const scr::ProgramInfo* info = nullptr;
  for (const scr::ProgramInfo* program :
       {&flyboard::kProgramInfo, &wayplot5::kProgramInfo, &glidevue::kProgramInfo}) {
    if (program->command == command) info = program;
  }
  const man::ProgramProse* prose = man::program_prose(command);
  // Checked before the output is opened, so an unknown name leaves a file already there untouched.
  if (info == nullptr || prose == nullptr) {
    std::cerr << "write_man_page: no program " << command << '\n';
    return 2;
  }
  std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
  out << man::man_page(*info, *prose, {argv[2], argv[3]});
  // Closing flushes what is still buffered, so a write that fails only then, as on a full disk, is
  // seen by the check below; a failed open shows there too.
  out.close();
  if (!out) {
    std::cerr << "write_man_page: cannot write " << argv[4] << '\n';
    // A half-written page left behind could pass for a finished one.
    std::remove(argv[4]);
    return 1;
  }
  return 0;
}
