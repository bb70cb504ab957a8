// The command line a --record-keys script starts with, for replaying the run: as written, it
// must run in a shell, whether or not the program is on PATH.
#pragma once

#include <string>

namespace scr {

// `command` and its options for a headless replay of the script at `keys_path`: the bare command
// when that name on PATH is this very program, otherwise this program's absolute path, each
// word quoted for the shell where it needs it.
std::string replay_command(const std::string& command, const std::string& keys_path);

// `word` as a shell takes it back: as it is when it is plain, otherwise in single quotes.
std::string shell_word(const std::string& word);

}  // namespace scr
