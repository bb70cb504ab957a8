// The keys of a run as they reach the keyboard, kept in a key history (key_history.h), which
// writes them as a script that replays the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/observed_platform.h"
#include "script/key_history.h"
#include "services/keyboard.h"

namespace scr {

class KeyRecorder final : public RunObserver {
 public:
  // Keeps the keys the keyboard accepts in `history` (one of its own when none is given) while
  // it lives, stamped as time passes. `replay_command` (the program and its options) goes on the
  // script's first line.
  KeyRecorder(Keyboard& keyboard, std::string replay_command, KeyHistory* history = nullptr);
  ~KeyRecorder() override;
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;

  // The whole script once the run has ended.
  std::string script() const { return history_->text(replay_command_); }
  const KeyHistory& history() const { return *history_; }

 private:
  Keyboard& keyboard_;
  std::string replay_command_;
  KeyHistory own_history_;
  KeyHistory* history_;
};

}  // namespace scr
