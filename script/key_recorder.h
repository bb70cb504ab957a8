// The keys of a run written as a script that replays it. Each key the keyboard accepted is
// written at the end of the wait in which it arrived: the first moment the program could see it,
// and a time at which a replay delivers it within the same wait. A run the platform ended (window
// closed, time limit, signal) ends with "quit" at that time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/observed_platform.h"
#include "services/keyboard.h"

namespace scr {

// Program time as a script's wait: milliseconds with as many decimals as the microseconds need.
std::string wait_text(int64_t us);

class KeyRecorder final : public RunObserver {
 public:
  // Observes the keyboard's presses while it lives. `replay_command` (the program and its
  // options) goes on the first line, with a time limit long enough for the whole run.
  KeyRecorder(Keyboard& keyboard, std::string replay_command);
  ~KeyRecorder() override;
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  void time_passed(const Services& services, int64_t reached_us) override;
  void run_ended(const Services& services, int64_t end_us, bool by_platform) override;

  // The whole script once the run has ended.
  std::string script() const;

 private:
  void stamp(int64_t at_us);
  void wait_until(int64_t at_us);

  Keyboard& keyboard_;
  std::string replay_command_;
  std::vector<Key> arrived_;  // since program time last passed
  std::string body_;
  int64_t written_us_ = 0;          // the time the script has reached so far
  int64_t last_wait_start_us_ = 0;  // where the last wait the program made began
  std::optional<int64_t> end_us_;
};

}  // namespace scr
