#include "script/key_history.h"

#include <algorithm>
#include <utility>

namespace scr {

void KeyHistory::arrive(Key key) {
  if (recording_) arrived_.push_back(key);
}

void KeyHistory::stamp(int64_t reached_us) {
  if (arrived_.empty()) return;
  if (!entries_.empty() && entries_.back().at_us == reached_us) {
    entries_.back().keys.insert(entries_.back().keys.end(), arrived_.begin(), arrived_.end());
  } else {
    entries_.push_back({reached_us, std::move(arrived_)});
  }
  arrived_.clear();
}

std::vector<StampedKeys> KeyHistory::cut_after(int64_t moment_us) {
  const auto first_after = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const StampedKeys& e) { return e.at_us > moment_us; });
  std::vector<StampedKeys> after(std::make_move_iterator(first_after),
                                 std::make_move_iterator(entries_.end()));
  entries_.erase(first_after, entries_.end());
  arrived_.clear();
  return after;
}

Script KeyHistory::script() const {
  return script_of(entries_);
}

Script script_of(const std::vector<StampedKeys>& entries) {
  Script script;
  int64_t at = 0;
  for (const StampedKeys& entry : entries) {
    if (entry.at_us > at) {
      ScriptCommand wait;
      wait.kind = ScriptCommand::Kind::Wait;
      wait.wait_us = entry.at_us - at;
      script.commands.push_back(std::move(wait));
      at = entry.at_us;
    }
    script.commands.push_back(ScriptCommand::press(entry.keys));
  }
  return script;
}

}  // namespace scr
