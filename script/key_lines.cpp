#include "script/key_lines.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace scr {

namespace {

// A script's wait is at most a year; longer stretches are written as several.
constexpr int64_t kLongestWaitUs = int64_t{365} * 24 * 3600 * 1'000'000;

// Characters that read as typed text in a "type" line: a blank would be hard to see there.
bool typed(Key key) {
  return !key.is_extended() && key.ch > ' ' && key.ch < 0x7F;
}

// Keys that came at the same time, as lines of "type" (runs of characters) and "key" of at most
// `longest` bytes each.
void write_keys(std::span<const Key> keys, std::size_t longest, std::string& out) {
  std::size_t i = 0;
  while (i < keys.size()) {
    if (typed(keys[i])) {
      std::string line = "type ";
      for (; i < keys.size() && typed(keys[i]) && line.size() < longest; ++i) {
        line += static_cast<char>(keys[i].ch);
      }
      out += line + '\n';
      continue;
    }
    std::string line = "key";
    for (; i < keys.size() && !typed(keys[i]); ++i) {
      const std::optional<std::string> name = key_name(keys[i]);
      if (!name) {
        // Keys no script can name do not come from any keyboard this runs on; say so.
        out += "# a key without a name: " + std::to_string(keys[i].ch) + " " +
               std::to_string(keys[i].scan) + '\n';
        continue;
      }
      if (line.size() + 1 + name->size() > longest) {
        out += line + '\n';
        line = "key";
      }
      line += ' ' + *name;
    }
    if (line.size() > 3) out += line + '\n';
  }
}

void write_waits(int64_t from_us, int64_t to_us, std::string& out) {
  for (int64_t written = from_us; to_us > written;) {
    const int64_t wait = std::min(to_us - written, kLongestWaitUs);
    out += "wait " + wait_text(wait) + '\n';
    written += wait;
  }
}

// `us` in units of `unit`, with as many decimals as it needs.
std::string decimal_text(int64_t us, int64_t unit) {
  std::string text = std::to_string(us / unit);
  const int64_t fraction = us % unit;
  if (fraction == 0) return text;
  std::string digits = std::to_string(unit + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

}  // namespace

std::string wait_text(int64_t us) {
  return decimal_text(us, 1000);
}

std::string seconds_text(int64_t us) {
  return decimal_text(us, 1'000'000);
}

std::size_t key_lines_bytes(int64_t from_us, int64_t at_us, std::span<const Key> keys) {
  std::string lines;
  write_waits(from_us, at_us, lines);
  write_keys(keys, kMaxScriptLineBytes, lines);
  return lines.size();
}

KeyLines::KeyLines(std::string& out, std::size_t budget, int64_t written_us, std::string prefix)
    : out_(out), budget_(budget), written_us_(written_us), prefix_(std::move(prefix)) {}

bool KeyLines::add(int64_t at_us, std::span<const Key> keys) {
  scratch_.clear();
  write_waits(written_us_, at_us, scratch_);
  write_keys(keys, kMaxScriptLineBytes - prefix_.size(), scratch_);
  const auto lines = static_cast<std::size_t>(std::count(scratch_.begin(), scratch_.end(), '\n'));
  if (out_.size() + scratch_.size() + lines * prefix_.size() > budget_) return false;
  take_scratch(at_us);
  return true;
}

void KeyLines::wait_until(int64_t at_us) {
  scratch_.clear();
  write_waits(written_us_, at_us, scratch_);
  take_scratch(at_us);
}

void KeyLines::take_scratch(int64_t at_us) {
  for (std::size_t at = 0; at < scratch_.size();) {
    const std::size_t end = scratch_.find('\n', at) + 1;
    out_ += prefix_;
    out_.append(scratch_, at, end - at);
    at = end;
  }
  written_us_ = std::max(written_us_, at_us);
}

}  // namespace scr
