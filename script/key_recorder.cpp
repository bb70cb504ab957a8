#include "script/key_recorder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "script/script.h"
#include "services/services.h"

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
constexpr int64_t kLongestRunS = 1'000'000'000;

}  // namespace

std::string wait_text(int64_t us) {
  std::string text = std::to_string(us / 1000);
  int64_t fraction = us % 1000;
  if (fraction == 0) return text;
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

KeyRecorder::KeyRecorder(Keyboard& keyboard, std::string replay_command)
    : keyboard_(keyboard), replay_command_(std::move(replay_command)) {
  keyboard_.set_press_observer([this](Key key) { arrived_.push_back(key); });
}

KeyRecorder::~KeyRecorder() {
  // The observer captures this recorder, so it must not outlive it.
  keyboard_.set_press_observer(nullptr);
}

void KeyRecorder::time_passed(const Services& services, int64_t reached_us) {
  // The services' clock is still where the wait began.
  last_wait_start_us_ = services.now_us();
  if (!arrived_.empty()) stamp(reached_us);
}

void KeyRecorder::run_ended(const Services&, int64_t end_us, bool by_platform) {
  if (end_us_) return;
  if (!arrived_.empty()) stamp(end_us);
  if (by_platform) {
    // A run ended in a wait in which no time had passed yet ends, replayed, a microsecond into
    // that wait: at its very start the quit would come in the wait before, ahead of what the
    // program did between the two.
    const int64_t quit_at = end_us > last_wait_start_us_ ? end_us : last_wait_start_us_ + 1;
    wait_until(quit_at);
    body_ += "quit\n";
    end_us = quit_at;
  }
  end_us_ = end_us;
}

void KeyRecorder::wait_until(int64_t at_us) {
  while (at_us > written_us_) {
    const int64_t wait = std::min(at_us - written_us_, kLongestWaitUs);
    body_ += "wait " + wait_text(wait) + '\n';
    written_us_ += wait;
  }
}

void KeyRecorder::stamp(int64_t at_us) {
  wait_until(at_us);
  write_keys(arrived_, body_);
  arrived_.clear();
}

std::string KeyRecorder::script() const {
  // Whole seconds, and one more, so that a replay's own end comes after the recorded one; no
  // more than the option takes, which no run outlasts.
  const int64_t end = end_us_.value_or(written_us_);
  const int64_t seconds = std::min((end + 999'999) / 1'000'000 + 1, kLongestRunS);
  return "# replay: " + one_line(replay_command_) + " --max-time " + std::to_string(seconds) +
         '\n' + body_;
}

}  // namespace scr
