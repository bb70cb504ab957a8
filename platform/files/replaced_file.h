// Writing a file whole or not at all: the bytes go to a new file in the same folder, which then
// takes the file's name in one step, so that a reader, or a run stopped half-way, never finds it
// half written.
#pragma once

#include <string>
#include <string_view>

namespace scr {

// Throws std::runtime_error whose text is the reason only (the system's): the caller names the
// file. The file made is the user's own (0600); nothing is left beside it on a failure.
void replace_file(const std::string& path, std::string_view bytes);

}  // namespace scr
