#include "script/key_history.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "script/key_lines.h"

namespace scr {

namespace {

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

// The replay line, over as many comment lines as a script's lines need.
std::string replay_lines(const std::string& replay_command, int64_t seconds) {
  const std::string line =
      "# replay: " + one_line(replay_command) + " --max-time " + std::to_string(seconds);
  constexpr std::size_t kLongest = kMaxScriptLineBytes;
  std::string out = line.substr(0, kLongest) + '\n';
  for (std::size_t at = kLongest; at < line.size(); at += kLongest - 2) {
    out += "# " + line.substr(at, kLongest - 2) + '\n';
  }
  return out;
}

// The longest run --max-time takes, in seconds.
constexpr int64_t kLongestRunS = 1'000'000'000;

// The note where keys are left out of a script: those from `from_us` on.
std::string left_out_note(const char* which, int64_t from_us) {
  return std::string(kLeftOutNote) + which + " from " + seconds_text(from_us) +
         " s on: a script holds at most " + std::to_string(kMaxScriptBytes >> 20) + " MiB.\n";
}

// Entries up to `until_us` into `lines`; returns the first one left out, past the budget.
std::optional<int64_t> add_entries(const std::vector<StampedKeys>& entries, int64_t until_us,
                                   KeyLines& lines) {
  for (const StampedKeys& entry : entries) {
    if (entry.at_us > until_us) break;
    if (!lines.add(entry.at_us, entry.keys)) return entry.at_us;
  }
  return std::nullopt;
}

}  // namespace

void KeyHistory::arrive(Key key) {
  if (recording_) arrived_.push_back(key);
}

void KeyHistory::stamp(int64_t reached_us) {
  if (arrived_.empty()) return;
  if (!entries_.empty() && entries_.back().at_us == reached_us) {
    lines_bytes_ -= last_lines_bytes_;
    entries_.back().keys.insert(entries_.back().keys.end(), arrived_.begin(), arrived_.end());
  } else {
    entries_.push_back({reached_us, std::move(arrived_)});
  }
  arrived_.clear();
  count_last_entry();
}

// The bytes of the last entry's lines, where a script of the keys would be if it were written
// now: a recording that would pass what a script holds is told of at once.
void KeyHistory::count_last_entry() {
  const int64_t before = entries_.size() > 1 ? entries_[entries_.size() - 2].at_us : 0;
  last_lines_bytes_ = key_lines_bytes(before, entries_.back().at_us, entries_.back().keys);
  lines_bytes_ += last_lines_bytes_;
  const bool full = lines_bytes_ > kKeyLinesBudget;
  if (full && !full_ && on_full_) on_full_(entries_.back().at_us);
  full_ = full;
}

void KeyHistory::count_all_entries() {
  lines_bytes_ = 0;
  last_lines_bytes_ = 0;
  int64_t before = 0;
  for (const StampedKeys& entry : entries_) {
    last_lines_bytes_ = key_lines_bytes(before, entry.at_us, entry.keys);
    lines_bytes_ += last_lines_bytes_;
    before = entry.at_us;
  }
  full_ = lines_bytes_ > kKeyLinesBudget;
}

void KeyHistory::time_passed(int64_t wait_start_us, int64_t reached_us) {
  last_wait_start_us_ = wait_start_us;
  stamp(reached_us);
  // The kept keys the run has passed have played again, and arrived as its own.
  const auto first_ahead = std::find_if(ahead_.begin(), ahead_.end(),
                                        [&](const StampedKeys& e) { return e.at_us > reached_us; });
  ahead_.erase(ahead_.begin(), first_ahead);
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

std::string KeyHistory::lines_until(int64_t moment_us) const {
  std::string body;
  KeyLines lines(body, kKeyLinesBudget);
  if (const auto left_out = add_entries(entries_, moment_us, lines)) {
    body += left_out_note("the keys", *left_out);
  }
  return body;
}

std::string KeyHistory::text(const std::string& replay_command) const {
  std::string body;
  KeyLines lines(body, kKeyLinesBudget);
  if (const auto left_out = add_entries(entries_, INT64_MAX, lines)) {
    body += left_out_note("the keys", *left_out);
  }
  if (quit_us_) {
    lines.wait_until(*quit_us_);
    body += "quit\n";
  }
  const int64_t end = std::max(quit_us_.value_or(end_us_.value_or(0)), lines.written_us());
  int64_t last = end;
  if (!ahead_.empty()) {
    body +=
        "# The keys below were kept when the run went back, and nobody took them over: the run "
        "ended before them.\n# To play them too, take the \"# \" off the start of each line "
        "below" +
        std::string(quit_us_ ? " and the \"quit\" above.\n" : ".\n");
    KeyLines kept(body, kKeyLinesBudget, lines.written_us(), "# ");
    if (const auto left_out = add_entries(ahead_, INT64_MAX, kept)) {
      body += left_out_note("the kept keys", *left_out);
    }
    last = kept.written_us();
  }
  // Whole seconds, and one more, so that a replay's own end comes after the recorded one (and
  // after the kept keys, for a replay that plays them too); no more than the option takes,
  // which no run outlasts.
  const int64_t seconds = std::min((last + 999'999) / 1'000'000 + 1, kLongestRunS);
  return replay_lines(replay_command, seconds) + body;
}

void KeyHistory::go_back(int64_t moment_us, int64_t from_us, int64_t unfinished_us) {
  stamp(unfinished_us);
  // Kept keys ahead up to where the run stands have played again in this wait: they are among
  // the keys just stamped.
  const auto still_ahead = std::find_if(ahead_.begin(), ahead_.end(),
                                        [&](const StampedKeys& e) { return e.at_us > from_us; });
  const auto first_after = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const StampedKeys& e) { return e.at_us > moment_us; });
  std::vector<StampedKeys> ahead(std::make_move_iterator(first_after),
                                 std::make_move_iterator(entries_.end()));
  entries_.erase(first_after, entries_.end());
  count_all_entries();
  for (auto it = still_ahead; it != ahead_.end(); ++it) {
    if (!ahead.empty() && ahead.back().at_us >= it->at_us) {
      ahead.back().keys.insert(ahead.back().keys.end(), it->keys.begin(), it->keys.end());
    } else {
      ahead.push_back(std::move(*it));
    }
  }
  ahead_ = std::move(ahead);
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
