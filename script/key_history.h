// The keys of a run as the program saw them: each key the keyboard accepted, stamped with the end
// of the wait in which it arrived (the first moment the program could see it, and a time at which
// a replay delivers it within the same wait). One history serves everything that needs the keys:
// going back in a run (replayed from the start up to a moment), the key recording (--record-keys)
// and a shared link.
//
// It is one list, in the order of program time, of the moments keys came at and their keys: the
// past of the run, then, after the run went back, the kept keys ahead of where it stands, which
// play again at their times until the person types a key of their own. While the run plays keys
// from the list (catching up, and the kept keys ahead) the timeline switches its recording off:
// the list has them already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "script/key_lines.h"
#include "script/script.h"
#include "services/keyboard.h"

namespace scr {

struct StampedKeys {
  int64_t at_us = 0;
  std::vector<Key> keys;
  friend bool operator==(const StampedKeys&, const StampedKeys&) = default;
};

class KeyHistory {
 public:
  // While recording is off, arriving keys are not kept: the history has them already.
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

  // A key the keyboard accepted, in the wait going on.
  void arrive(Key key);
  // That wait ended at `reached_us`: the keys that arrived in it are stamped there.
  void stamp(int64_t reached_us);

  // The run goes back to `moment_us`: the keys stamped after it are kept ahead of it (with those
  // still ahead from before), and keys of the wait that holds it (stamped at its end, after the
  // moment) go with them. Keys of the wait going on, which the going back ends before it does,
  // are stamped at `unfinished_us` first (a time within that wait where the run stands), so
  // that they are kept too.
  void go_back(int64_t moment_us, int64_t unfinished_us);
  // The person typed a key of their own where the run stands, at `at_us`: the kept keys after
  // it are not theirs any more.
  void take_over(int64_t at_us);

  // A wait that began at `wait_start_us` ended at `reached_us`: its keys are stamped there, and
  // the kept keys up to there, which have played again, are the run's past.
  void time_passed(int64_t wait_start_us, int64_t reached_us);
  // The run ended at `end_us`; by the platform (window closed, time limit, signal) it ends, in
  // the script, with "quit" at that time.
  void ended(int64_t end_us, bool by_platform);

  // The moments of the list, past and ahead: their times and keys.
  std::size_t moments() const { return moments_.size(); }
  int64_t at_us(std::size_t moment) const { return moments_[moment].at_us; }
  std::span<const Key> keys(std::size_t moment) const;
  // The first moment ahead of where the run stands (moments() when none is).
  std::size_t first_ahead() const { return first_ahead_; }
  // The past (the keys the run has had) and the kept keys ahead, as lists of their own.
  std::vector<StampedKeys> entries() const { return stamped(0, first_ahead_); }
  std::vector<StampedKeys> ahead() const { return stamped(first_ahead_, moments_.size()); }
  bool has_ahead() const { return first_ahead_ < moments_.size(); }
  // The bytes the list holds, for measuring it.
  std::size_t bytes() const;

  // Told, with the first moment a script of them leaves out, each time the keys kept come to
  // pass what a script holds.
  void on_full(std::function<void(int64_t from_us)> told) { on_full_ = std::move(told); }

  // The keys stamped up to `until_us` as a script that replays them: a wait to each stamp,
  // then its keys.
  Script script_until(int64_t until_us) const;
  // The past as a script file: a comment with `replay_command` (the program and its options,
  // with a time limit long enough for the whole run), then "wait", "key" and "type" lines, and
  // "quit" where the platform ended the run. The kept keys ahead that nobody took over follow
  // as comment lines, which a person takes the comment marks off to play them too: the file's
  // replay ends where the run ended.
  std::string text(const std::string& replay_command) const;
  // The keys stamped up to `moment_us` as script lines ("wait", "key", "type"), nothing else: a
  // run with them as its script has had the same keys by that moment (a shared link).
  // Both stay within what the programs read as a script; keys past that are left out, with a
  // note (kLeftOutNote) saying from when.
  std::string lines_until(int64_t moment_us) const;

 private:
  // A moment keys came at; its keys are those from the previous moment's end to its own.
  struct Moment {
    int64_t at_us;
    uint32_t keys_end;
  };
  std::vector<StampedKeys> stamped(std::size_t from, std::size_t to) const;
  std::size_t first_after(int64_t at_us) const;
  std::optional<int64_t> add_moments(std::size_t from, std::size_t to, int64_t until_us,
                                     KeyLines& lines) const;
  void count_last_moment();
  void count_all_moments();

  std::vector<Moment> moments_;
  std::vector<Key> keys_;
  std::size_t first_ahead_ = 0;
  std::vector<Key> arrived_;
  bool recording_ = true;
  int64_t last_wait_start_us_ = 0;    // where the last wait the program made began
  std::optional<int64_t> end_us_;     // where the run ended
  std::optional<int64_t> quit_us_;    // where a replay quits, for a run the platform ended
  std::size_t lines_bytes_ = 0;       // of the past as a script's lines
  std::size_t last_lines_bytes_ = 0;  // of the last moment's
  bool full_ = false;                 // past what a script holds
  std::function<void(int64_t)> on_full_;
};

// Stamped keys as a script, from program time 0.
Script script_of(const std::vector<StampedKeys>& entries);

// How a script's note on keys left out begins (they would have passed what a script holds).
inline constexpr char kLeftOutNote[] = "# Left out: ";

}  // namespace scr
