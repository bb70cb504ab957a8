#include "script/key_history.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace scr {

void KeyHistory::arrive(Key key) {
  if (recording_) arrived_.push_back(key);
}

void KeyHistory::stamp(int64_t reached_us) {
  if (arrived_.empty()) return;
  // Keys are recorded only while none is kept ahead (the timeline sees to it), so the new ones
  // go at the end of the list; any kept after them would not be the run's any more.
  if (has_ahead()) take_over(reached_us);
  keys_.insert(keys_.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
  if (!moments_.empty() && moments_.back().at_us == reached_us) {
    lines_bytes_ -= last_lines_bytes_;
    moments_.back().keys_end = static_cast<uint32_t>(keys_.size());
  } else {
    moments_.push_back({reached_us, static_cast<uint32_t>(keys_.size())});
  }
  first_ahead_ = moments_.size();
  count_last_moment();
}

std::span<const Key> KeyHistory::keys(std::size_t moment) const {
  const uint32_t begin = moment == 0 ? 0 : moments_[moment - 1].keys_end;
  return std::span<const Key>(keys_).subspan(begin, moments_[moment].keys_end - begin);
}

std::size_t KeyHistory::bytes() const {
  return sizeof(*this) + moments_.capacity() * sizeof(Moment) + keys_.capacity() * sizeof(Key) +
         arrived_.capacity() * sizeof(Key);
}

std::size_t KeyHistory::first_after(int64_t at_us) const {
  const auto it = std::upper_bound(moments_.begin(), moments_.end(), at_us,
                                   [](int64_t at, const Moment& m) { return at < m.at_us; });
  return static_cast<std::size_t>(it - moments_.begin());
}

std::vector<StampedKeys> KeyHistory::stamped(std::size_t from, std::size_t to) const {
  std::vector<StampedKeys> out;
  for (std::size_t i = from; i < to; ++i) {
    const std::span<const Key> k = keys(i);
    out.push_back({moments_[i].at_us, std::vector<Key>(k.begin(), k.end())});
  }
  return out;
}

// The bytes of the last moment's lines, where a script of the past would be if it were written
// now: a recording that would pass what a script holds is told of at once.
void KeyHistory::count_last_moment() {
  const std::size_t last = first_ahead_ - 1;
  const int64_t before = last > 0 ? moments_[last - 1].at_us : 0;
  last_lines_bytes_ = key_lines_bytes(before, moments_[last].at_us, keys(last));
  lines_bytes_ += last_lines_bytes_;
  const bool full = lines_bytes_ > kKeyLinesBudget;
  if (full && !full_ && on_full_) on_full_(moments_[last].at_us);
  full_ = full;
}

void KeyHistory::count_all_moments() {
  lines_bytes_ = 0;
  last_lines_bytes_ = 0;
  int64_t before = 0;
  for (std::size_t i = 0; i < first_ahead_; ++i) {
    last_lines_bytes_ = key_lines_bytes(before, moments_[i].at_us, keys(i));
    lines_bytes_ += last_lines_bytes_;
    before = moments_[i].at_us;
  }
  full_ = lines_bytes_ > kKeyLinesBudget;
}

void KeyHistory::time_passed(int64_t wait_start_us, int64_t reached_us) {
  last_wait_start_us_ = wait_start_us;
  stamp(reached_us);
  // The kept keys the run has passed have played again: they are its past now.
  while (first_ahead_ < moments_.size() && moments_[first_ahead_].at_us <= reached_us) {
    ++first_ahead_;
    count_last_moment();
  }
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

void KeyHistory::go_back(int64_t moment_us, int64_t unfinished_us) {
  stamp(unfinished_us);
  // The run made its waits again up to the moment: none of those after it so far.
  last_wait_start_us_ = std::min(last_wait_start_us_, moment_us);
  first_ahead_ = first_after(moment_us);
  count_all_moments();
}

void KeyHistory::take_over(int64_t at_us) {
  const std::size_t keep = std::max(first_ahead_, first_after(at_us));
  if (keep == moments_.size()) return;
  moments_.resize(keep);
  keys_.resize(keep == 0 ? 0 : moments_.back().keys_end);
  // Those up to there have played: the run's past.
  while (first_ahead_ < keep) {
    ++first_ahead_;
    count_last_moment();
  }
}

Script KeyHistory::script_until(int64_t until_us) const {
  return script_of(stamped(0, first_after(until_us)));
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
