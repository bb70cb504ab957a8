// The key history written as script text: the keys' file (--record-keys, the page's Save keys)
// and a shared link's lines.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "script/key_history.h"
#include "script/key_lines.h"
#include "script/run_limits.h"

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
constexpr auto kLongestRunS = static_cast<int64_t>(kMaxTimeLimitS);

// The note where keys are left out of a script: those from `from_us` on.
std::string left_out_note(const char* which, int64_t from_us) {
  return std::string(kLeftOutNote) + which + " from " + seconds_text(from_us) +
         " s on: a script holds at most " + std::to_string(kMaxScriptBytes >> 20) + " MiB.\n";
}

}  // namespace

// Moments `from` to `to` up to `until_us` into `lines`; returns the first one left out, past the
// budget.
std::optional<int64_t> KeyHistory::add_moments(std::size_t from, std::size_t to, int64_t until_us,
                                               KeyLines& lines) const {
  for (std::size_t i = from; i < to && moments_[i].at_us <= until_us; ++i) {
    if (!lines.add(moments_[i].at_us, keys(i))) return moments_[i].at_us;
  }
  return std::nullopt;
}

std::string KeyHistory::lines_until(int64_t moment_us) const {
  std::string body;
  KeyLines lines(body, kKeyLinesBudget);
  if (const auto left_out = add_moments(0, moments_.size(), moment_us, lines)) {
    body += left_out_note("the keys", *left_out);
  }
  return body;
}

std::string KeyHistory::text(const std::string& replay_command) const {
  std::string body;
  KeyLines lines(body, kKeyLinesBudget);
  if (const auto left_out = add_moments(0, first_ahead_, INT64_MAX, lines)) {
    body += left_out_note("the keys", *left_out);
  }
  if (quit_us_) {
    lines.wait_until(*quit_us_);
    body += "quit\n";
  }
  int64_t last = std::max(quit_us_.value_or(end_us_.value_or(0)), lines.written_us());
  if (has_ahead()) {
    body +=
        "# The keys below were kept when the run went back, and nobody took them over: the run "
        "ended before them.\n# To play them too, take the \"# \" off the start of each line "
        "below" +
        std::string(quit_us_ ? " and the \"quit\" above.\n" : ".\n");
    KeyLines kept(body, kKeyLinesBudget, lines.written_us(), "# ");
    if (const auto left_out = add_moments(first_ahead_, moments_.size(), INT64_MAX, kept)) {
      body += left_out_note("the kept keys", *left_out);
    }
    last = std::max(last, kept.written_us());
  }
  // Whole seconds, and one more, so that a replay's own end comes after the recorded one (and
  // after the kept keys, for a replay that plays them too); no more than the option takes,
  // which no run outlasts.
  const int64_t seconds = std::min((last + 999'999) / 1'000'000 + 1, kLongestRunS);
  return replay_lines(replay_command, seconds) + body;
}

}  // namespace scr
