// Plays a script against the program time: every platform runs its commands when program time
// reaches them, and hands snapshots and text dumps to its own sink.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "script/script.h"
#include "script/snapshot_sink.h"

namespace scr {

class Services;

// What the player needs to know of the program it plays against.
struct PlayerSettings {
  std::string program;        // the command's name, first in every message
  bool escape_quits = false;  // Escape ends the program, as it does in its window
};

// A script that could not do what it asked for (a file not written, a line never reached): the
// run ends with status 2 and this message, which names the program and the script line.
class ScriptFailure : public std::runtime_error {
 public:
  // `at_us`: the program time at which the run ends, where known, so that recordings end there.
  explicit ScriptFailure(const std::string& what, int64_t ends_at_us = -1)
      : std::runtime_error(what), at_us(ends_at_us) {}
  int64_t at_us;
};

// What puts keys and commands into a run at their program times: a script, or the kept keys of
// a key history (key_history_player.h); several play side by side (play_together).
class TimedPlayer {
 public:
  virtual ~TimedPlayer() = default;
  // Time at which the next command is due (Platform::kForever when none is left). Keys that
  // wait for room in the buffer are due again at every later point.
  virtual int64_t next_due_us() const = 0;
  // Runs the commands due at or before `time_us`; returns true if a key went into the buffer.
  virtual bool run_due(Services& services, int64_t time_us) = 0;
  virtual bool done() const = 0;
};

// A key given to the program as from the keyboard: a key for a trap needs no room in the buffer,
// any other waits for room. Returns false, giving nothing, when it must wait; `entered` says
// whether it went into the buffer.
bool give_key(Keyboard& keyboard, Key key, bool& entered);

class ScriptPlayer final : public TimedPlayer {
 public:
  // The sink must outlive the player.
  ScriptPlayer(Script script, SnapshotSink& sink, PlayerSettings settings = {});

  int64_t next_due_us() const override;
  // May throw ProgramExit ("quit", Escape with escape_quits) or ScriptFailure.
  bool run_due(Services& services, int64_t time_us) override;
  // Program time passes from `from` to `until`: each command runs at its own due time, so that a
  // key arrives at the time the script names however the platform's clock goes. Returns the
  // time reached: `until`, or earlier where, with wake_on_key, a key went into the buffer.
  int64_t play(Services& services, int64_t from, int64_t until, bool wake_on_key);
  bool done() const override;
  // The run time is over at `end_us`: ProgramExit{0} if only waits are left, else ScriptFailure
  // naming the first line not reached.
  [[noreturn]] void end_of_run_time(int64_t end_us) const;
  // The program ended itself at `at_us`: ScriptFailure naming the first line it never reached,
  // unless only waits (and a quit) are left.
  void program_ended(int64_t at_us) const;

 private:
  Script script_;
  SnapshotSink& sink_;
  // ScriptFailure naming the first command from `from` on that asks for more than waiting,
  // up to a quit.
  void fail_if_lines_left(std::size_t from, int64_t at_us) const;

  PlayerSettings settings_;
  std::size_t next_ = 0;      // next command to run
  std::size_t next_key_ = 0;  // within a Keys command: the first key still waiting for room
  bool waiting_for_room_ = false;
  int64_t due_us_ = 0;  // time at which command next_ is due
};

// The same for several scripts played side by side (nulls are skipped), each command at its own
// time and, at the same time, in the order of the players.
int64_t play_together(std::span<TimedPlayer* const> players, Services& services, int64_t from,
                      int64_t until, bool wake_on_key);
// When the first of them has a command due (Platform::kForever when none has).
int64_t next_due_of(std::span<TimedPlayer* const> players);

}  // namespace scr
