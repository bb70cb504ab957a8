// Reading a script file (or standard input) whole, within the size a script can sensibly have, so
// that a device that never ends (/dev/zero) or a file that cannot be read stops the run with a
// message instead of exhausting memory or passing for an empty script.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "script/script.h"  // kMaxScriptBytes, kMaxScriptLineBytes

namespace scr {

// Why the text could not be read (a system error, or larger than kMaxScriptBytes).
class ScriptReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads `fd` to its end; reading stops at the first limit crossed. Throws ScriptReadError, or
// ScriptError naming the line longer than kMaxScriptLineBytes.
std::string read_script_fd(int fd);
// "-" reads standard input; one the process started with closed is refused.
std::string read_script_file(const std::string& path);
// The same limits for a script that comes whole (the page's): throws as read_script_fd does.
void check_script_text(std::string_view text);

}  // namespace scr
