// The keys of a run as the program saw them: each key the keyboard accepted, stamped with the end
// of the wait in which it arrived (the first moment the program could see it, and a time at which
// a replay delivers it within the same wait). One history serves everything that needs the keys:
// going back in a run (replayed from the start up to a moment), the key recording (--record-keys)
// and a shared link.
#pragma once

#include <cstdint>
#include <vector>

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
  // While recording is off (a run caught up again to where it had been), arriving keys are
  // not kept: the history has them already.
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

  // A key the keyboard accepted, in the wait going on.
  void arrive(Key key);
  // That wait ended at `reached_us`: the keys that arrived in it are stamped there.
  void stamp(int64_t reached_us);

  // The keys stamped after `moment_us`, taken out: the run goes back to that moment, and keys
  // of the wait that holds it (stamped at its end, after the moment) go with them.
  std::vector<StampedKeys> cut_after(int64_t moment_us);
  // Keys that arrived but were not stamped yet are dropped (their wait never ended).
  void drop_unstamped() { arrived_.clear(); }

  const std::vector<StampedKeys>& entries() const { return entries_; }
  // The keys as a script that replays them: a wait to each stamp, then its keys.
  Script script() const;

 private:
  std::vector<StampedKeys> entries_;
  std::vector<Key> arrived_;
  bool recording_ = true;
};

// Stamped keys as a script, from program time 0.
Script script_of(const std::vector<StampedKeys>& entries);

}  // namespace scr
