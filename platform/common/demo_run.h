// A demo that plays until someone takes over, for a kiosk or a site's front page: the keys of a
// keys file (as --record-keys and the page's Save keys write it) play from the program's start,
// and again from the start at their end or where the program ends itself. The first key of the
// person's takes over as after going back in a run: the demo's keys ahead are dropped and the run
// goes on live with the person's keys. After a while with nothing from the person the demo starts
// again from the start. The loop's side is in demo_run.cpp (PacedLoop's demo hooks).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script/key_history.h"
#include "script/script.h"

namespace scr {

// What a demo plays: its keys at their program times, and where it starts again.
struct DemoKeys {
  std::vector<StampedKeys> keys;
  int64_t length_us = 0;
};

// The demo of a keys file's script: its "wait", "key" and "type" lines; "quit" (where the run it
// recorded was ended) ends the demo there, and so does Escape where it ends the program
// (`escape_quits`). Throws ScriptError naming the first line that does something else.
DemoKeys demo_keys(const Script& script, bool escape_quits);

// Where a demo stands. It plays until the person's first key; from the person's first key or
// control on it waits `idle_us` of real time after each for the next, then starts again.
class DemoState {
 public:
  DemoState(DemoKeys keys, int64_t idle_us) : keys_(std::move(keys)), idle_us_(idle_us) {}

  const DemoKeys& keys() const { return keys_; }
  bool taken_over() const { return taken_over_; }

  // The demo starts from the start (again), the person gone.
  void started() {
    taken_over_ = false;
    person_seen_ = false;
  }
  // The person pressed a key (`takes_over`) or used a control at real time `real_us`.
  void person(int64_t real_us, bool takes_over) {
    person_seen_ = true;
    last_person_us_ = real_us;
    taken_over_ = taken_over_ || takes_over;
  }
  // Whether the demo starts again, the run at program time `at_us`, at real time `real_us`.
  bool due_again(int64_t at_us, int64_t real_us) const {
    if (person_seen_ && real_us >= idle_deadline_us()) return true;
    return !taken_over_ && at_us >= keys_.length_us;
  }
  // The real time by which the person gone starts the demo again (far off while none is seen).
  int64_t idle_deadline_us() const;

  // "demo — any key takes over", with the run's own status (`run_status`) where it has one;
  // empty once taken over.
  std::string status(const std::string& run_status) const;

 private:
  DemoKeys keys_;
  int64_t idle_us_;
  bool taken_over_ = false;
  bool person_seen_ = false;
  int64_t last_person_us_ = 0;
};

}  // namespace scr
