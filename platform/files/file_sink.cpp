#include "file_sink.h"

#include <fstream>
#include <stdexcept>

#include "png_writer.h"

namespace scr {

void FileSink::snapshot(const ScriptCommand& command, const Display::PageBits& page) {
  write_page_png(page, command.path);
}

void FileSink::text_dump(const ScriptCommand& command, const std::string& text) {
  std::ofstream out(command.path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (out) out.close();
  if (!out) throw std::runtime_error("cannot write '" + command.path + "'");
}

}  // namespace scr
