// Plays a script against the program time: every platform runs its commands when program time
// reaches them, and hands snapshots and text dumps to its own sink.
#pragma once

#include <cstdint>

#include "script.h"
#include "snapshot_sink.h"

namespace scr {

class Services;

class ScriptPlayer {
 public:
  // The sink must outlive the player.
  ScriptPlayer(Script script, SnapshotSink& sink);

  // Time at which the next command is due (Platform::kForever when none is left). Keys that
  // wait for room in the buffer are due again at every later point.
  int64_t next_due_us() const;
  // Runs the commands due at or before `time_us`; returns true if a key went into the buffer.
  // May throw ProgramExit ("quit").
  bool run_due(Services& services, int64_t time_us);
  bool done() const;

 private:
  Script script_;
  SnapshotSink& sink_;
  std::size_t next_ = 0;      // next command to run
  std::size_t next_key_ = 0;  // within a Keys command: the first key still waiting for room
  int64_t due_us_ = 0;        // time at which command next_ is due
};

}  // namespace scr
