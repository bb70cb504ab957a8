#include "script/key_history.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "script/run_limits.h"

namespace scr {

namespace {

// Characters that read as typed text in a "type" line: a blank would be hard to see there.
bool typed(Key key) {
  return !key.is_extended() && key.ch > ' ' && key.ch < 0x7F;
}

// Keys that arrived at the same time, as lines of "type" (runs of characters) and "key".
void write_keys(const std::vector<Key>& keys, std::string& out) {
  std::size_t i = 0;
  while (i < keys.size()) {
    if (typed(keys[i])) {
      out += "type ";
      for (; i < keys.size() && typed(keys[i]); ++i) out += static_cast<char>(keys[i].ch);
      out += '\n';
      continue;
    }
    std::string line = "key";
    for (; i < keys.size() && !typed(keys[i]); ++i) {
      if (std::optional<std::string> name = key_name(keys[i])) {
        line += ' ' + *name;
      } else {
        // Keys no script can name do not come from any keyboard this runs on; say so.
        out += "# a key without a name: " + std::to_string(keys[i].ch) + " " +
               std::to_string(keys[i].scan) + '\n';
      }
    }
    if (line.size() > 3) out += line + '\n';
  }
}

// The replay command on one comment line: control characters (a file name may hold any) shown
// as \xNN.
std::string one_line(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

// A script's wait is at most a year; longer stretches are written as several.
constexpr int64_t kLongestWaitUs = int64_t{365} * 24 * 3600 * 1'000'000;
// The longest run --max-time takes, in seconds.
constexpr auto kLongestRunS = static_cast<int64_t>(kMaxTimeLimitS);

}  // namespace

std::string wait_text(int64_t us) {
  std::string text = std::to_string(us / 1000);
  int64_t fraction = us % 1000;
  if (fraction == 0) return text;
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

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

void KeyHistory::time_passed(int64_t wait_start_us, int64_t reached_us) {
  last_wait_start_us_ = wait_start_us;
  stamp(reached_us);
}

void KeyHistory::ended(int64_t end_us, bool by_platform) {
  if (end_us_) return;
  stamp(end_us);
  end_us_ = end_us;
  // A run ended in a wait in which no time had passed yet ends, replayed, a microsecond into
  // that wait: at its very start the quit would come in the wait before, ahead of what the
  // program did between the two.
  if (by_platform) quit_us_ = end_us > last_wait_start_us_ ? end_us : last_wait_start_us_ + 1;
}

namespace {

// Waits from `written` on to `at_us`, appended to `body`.
void wait_until(int64_t at_us, int64_t& written, std::string& body) {
  while (at_us > written) {
    const int64_t wait = std::min(at_us - written, kLongestWaitUs);
    body += "wait " + wait_text(wait) + '\n';
    written += wait;
  }
}

// The entries stamped up to `until_us` as script lines; `written` is where their waits end.
std::string entry_lines(const std::vector<StampedKeys>& entries, int64_t until_us,
                        int64_t& written) {
  std::string body;
  for (const StampedKeys& entry : entries) {
    if (entry.at_us > until_us) break;
    wait_until(entry.at_us, written, body);
    write_keys(entry.keys, body);
  }
  return body;
}

}  // namespace

std::string KeyHistory::lines_until(int64_t moment_us) const {
  int64_t written = 0;
  return entry_lines(entries_, moment_us, written);
}

std::string KeyHistory::text(const std::string& replay_command) const {
  int64_t written = 0;
  std::string body = entry_lines(entries_, INT64_MAX, written);
  if (quit_us_) {
    wait_until(*quit_us_, written, body);
    body += "quit\n";
  }
  // Whole seconds, and one more, so that a replay's own end comes after the recorded one; no
  // more than the option takes, which no run outlasts.
  const int64_t end = std::max(quit_us_.value_or(end_us_.value_or(written)), written);
  const int64_t seconds = std::min((end + 999'999) / 1'000'000 + 1, kLongestRunS);
  return "# replay: " + one_line(replay_command) + " --max-time " + std::to_string(seconds) + '\n' +
         body;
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
