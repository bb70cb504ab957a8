// Keys stamped at program times, written as the script lines that replay them ("wait", "key",
// "type"), within what the programs read as a script: no line longer than a script's line, and
// no more bytes than the budget given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "script/script.h"
#include "services/keyboard.h"

namespace scr {

// What the key lines of a script may take: the rest of a script is kept for the replay line, the
// quit and the notes around them.
constexpr std::size_t kKeyLinesBudget = kMaxScriptBytes - 16 * 1024;

class KeyLines {
 public:
  // Appends to `out`, whose waits have reached `written_us`; each line starts with `prefix`
  // ("# " for lines a person brings back in by taking it off).
  KeyLines(std::string& out, std::size_t budget, int64_t written_us = 0, std::string prefix = {});

  // The keys that came at `at_us` (not before the waits written so far): a wait to there, then
  // their lines, as many as a line holds each, which play at the same time. Writes nothing and
  // returns false where they would pass the budget.
  bool add(int64_t at_us, std::span<const Key> keys);
  // Waits to `at_us`, over the budget if need be (the few bytes of a script's end).
  void wait_until(int64_t at_us);
  int64_t written_us() const { return written_us_; }

 private:
  void take_scratch(int64_t at_us);

  std::string& out_;
  std::size_t budget_;
  int64_t written_us_;
  std::string prefix_;
  std::string scratch_;
};

// The bytes KeyLines writes for keys that came at `at_us`, the waits written before reaching
// `from_us`.
std::size_t key_lines_bytes(int64_t from_us, int64_t at_us, std::span<const Key> keys);

// Program time as a script's wait: milliseconds with as many decimals as the microseconds need.
std::string wait_text(int64_t us);
// The same in seconds, for messages.
std::string seconds_text(int64_t us);

}  // namespace scr
