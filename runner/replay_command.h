// The command line a --record-keys script starts with, for replaying the run: as written, it
// must run in a shell, whether or not the program is on PATH.
#pragma once

#include <string>

namespace scr {

// `command` and its options for a headless replay of the script at `keys_path`: the bare command
// when that name on PATH is this very program, otherwise this program's absolute path, each
// word quoted for the shell where it needs it.
std::string replay_command(const std::string& command, const std::string& keys_path);

// `word` as a shell takes it back: as it is when it is plain, otherwise in single quotes (where
// a newline stays a newline, as every sh takes it).
std::string shell_word(const std::string& word);

// The same on one line: a word holding a control byte (a newline, a tab) in $'...' with the
// byte as \xHH, as bash, zsh, ksh and a POSIX.1-2024 sh read it.
std::string one_line_word(const std::string& word);

}  // namespace scr
