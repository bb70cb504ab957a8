/*
 * Writes PNG-encoded snapshots and plain text dumps to the path in their command; failures from
 * `write_output_file` pass to the caller.
 */
#include "platform/files/file_sink.h"

#include "platform/files/output_file.h"
#include "platform/files/png_writer.h"

namespace scr {

void FileSink::snapshot(const ScriptCommand& command, const Display::PageBits& page) {
  write_output_file(command.path, encode_page_png(page));
}

void FileSink::text_dump(const ScriptCommand& command, const std::string& text) {
  write_output_file(command.path, text);
}

}  // namespace scr
