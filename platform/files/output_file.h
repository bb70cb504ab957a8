// Writing a whole output file (snapshot, text dump) in one go.
#pragma once

#include <string>
#include <string_view>

namespace scr {

// Creates or truncates `path` and writes `bytes` to it. The file is opened without blocking, so
// a pipe that nobody reads fails at once instead of stopping the run for ever; /dev/null and
// pipes with a reader work as files do. Throws std::runtime_error whose text is the reason only
// (the system's, e.g. "No space left on device"): the caller names the file.
void write_output_file(const std::string& path, std::string_view bytes);

}  // namespace scr
