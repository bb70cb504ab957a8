// The runner's script language: timed key presses, snapshots and text dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/keyboard.h"

namespace scr {

class Services;

// The most the programs read as a script: its bytes, and those of a line (not counting its end).
// What writes scripts (the keys' recording) stays within them.
constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxScriptLineBytes = 4096;

struct ScriptCommand {
  enum class Kind { Wait, Keys, Snap, SnapPage, Text, Quit, Hook };
  Kind kind = Kind::Wait;
  int line = 0;                         // in the script file, for messages
  int64_t wait_us = 0;                  // Wait
  std::vector<Key> keys;                // Keys (from "key" and "type")
  int page = 0;                         // SnapPage
  std::string path;                     // Snap, SnapPage, Text
  std::function<void(Services&)> hook;  // Hook: tests look at the state at that time

  static ScriptCommand wait_ms(int64_t ms);
  static ScriptCommand press(std::vector<Key> keys);
  static ScriptCommand call(std::function<void(Services&)> hook);
};

struct Script {
  std::vector<ScriptCommand> commands;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws ScriptError naming the line and what is wrong.
Script parse_script(std::string_view text);
// "Up", "F10", "Alt+Q", "Space", "a", ... as the script's key command names them.
std::optional<Key> key_from_name(std::string_view name);
// The name key_from_name reads back as `key` ("Enter", "F2", "Alt+Q", "a"); none for keys no
// script can name.
std::optional<std::string> key_name(Key key);

}  // namespace scr
