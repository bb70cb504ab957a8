// A program run on the shared loop with a fake front end whose clock the test drives, set up as
// the runner sets up a run that can go back: the keys kept in a history by the key recorder, the
// program started afresh when the loop goes back, its replays run as the runner runs it. Beside
// it, the reference: a headless run of the kept keys.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/paced_loop.h"
#include "platform/headless/headless.h"
#include "recording/key_recorder.h"
#include "recording/observed_platform.h"
#include "recording/run_view.h"
#include "runner/restartable_run.h"
#include "script/key_history.h"
#include "script/snapshot_sink.h"
#include "services/services.h"
#include "tests/support/fake_front_end.h"

namespace scr::testing_support {

// The picture at `at_us` of a headless run of `program` with the keys of `history` up to then.
inline Display::PageBits headless_picture(const ProgramBody& program, const KeyHistory& history,
                                          int64_t at_us) {
  // The keys up to the moment (later ones cannot change its picture), then a look at it.
  std::vector<StampedKeys> keys;
  for (const StampedKeys& entry : history.entries()) {
    if (entry.at_us <= at_us) keys.push_back(entry);
  }
  Script script = script_of(keys);
  ScriptCommand wait;
  wait.wait_us = at_us - (keys.empty() ? 0 : keys.back().at_us);
  script.commands.push_back(std::move(wait));
  Display::PageBits picture{};
  script.commands.push_back(ScriptCommand::call(
      [&](Services& s) { picture = s.display().bits(s.display().visible_page()); }));
  HeadlessPlatform headless(std::move(script), at_us / 1e6 + 1);
  Services services(headless);
  std::ostringstream quiet;
  run_body(services, program, quiet);
  return picture;
}

class TimelineRun {
 public:
  // `body` is the program; `replay_body` the same program for the loop's replays (it may be
  // `body` itself when that keeps nothing of its own outside the services).
  TimelineRun(ProgramBody body, ProgramBody replay_body,
              const std::function<void(FakeFrontEnd&)>& setup, LoopSettings settings,
              Script script = {})
      : body_(std::move(body)), replay_body_(std::move(replay_body)) {
    auto front = std::make_unique<FakeFrontEnd>();
    front_ = front.get();
    front_->keep_pictures = true;
    setup(*front_);
    loop_ = std::make_unique<PacedLoop>(std::move(front), std::move(script), sink_,
                                        PlayerSettings{"probe"}, settings,
                                        LoopTimeline{&history_, replay_run(replay_body_), &view_});
    observed_ = std::make_unique<ObservedPlatform>(*loop_, &view_);
  }

  // Runs to the end; returns the program time it ended at.
  int64_t run() {
    struct EndWatch final : RunObserver {
      int64_t* end;
      explicit EndWatch(int64_t* e) : end(e) {}
      void time_passed(const Services&, int64_t) override {}
      void run_ended(const Services&, int64_t end_us, bool) override { *end = end_us; }
    } watch(&end_);
    observed_->add(watch);
    const auto note_restarts = [this](Services&) { restarts_.push_back(front_->moments.size()); };
    std::ostringstream err;
    status_ = run_keeping_keys(*observed_, history_, counted(note_restarts), err, "probe",
                               [this](Services& services, int status) {
                                 last_picture_ =
                                     services.display().bits(services.display().visible_page());
                                 return status;
                               });
    observed_->remove(watch);
    errors_ = err.str();
    return end_;
  }

  // The picture at `at_us` of a headless run of the kept keys from the start.
  Display::PageBits headless_picture(int64_t at_us) const {
    return testing_support::headless_picture(replay_body_, history_, at_us);
  }

  // The moments the loop went live at after going back, and the picture it showed first there.
  struct Resumed {
    int64_t at_us;
    Display::PageBits picture;
  };
  std::vector<Resumed> resumed() const {
    std::vector<Resumed> out;
    for (const std::size_t told_before : restarts_) {
      // The loop tells the moment as it goes live, and shows that moment's picture whole next.
      const auto& moments = front_->moments;
      for (std::size_t i = told_before; i < moments.size(); ++i) {
        if (moments[i].pictures < front_->pictures.size()) {
          out.push_back({moments[i].at_us, front_->pictures[moments[i].pictures]});
          break;
        }
      }
    }
    return out;
  }

  // Watches the whole run (a recording of the screen), from before it starts.
  void watch(RunObserver& observer) { observed_->add(observer); }

  FakeFrontEnd& front() { return *front_; }
  PacedLoop& loop() { return *loop_; }
  const KeyHistory& history() const { return history_; }
  int restarts() const { return static_cast<int>(restarts_.size()); }
  int status() const { return status_; }
  const std::string& errors() const { return errors_; }
  const Display::PageBits& last_picture() const { return last_picture_; }

 private:
  // The program, noting each start after the first: the run went back.
  ProgramBody counted(std::function<void(Services&)> restarted) {
    return [this, restarted, first = true](Services& services) mutable {
      if (!first) restarted(services);
      first = false;
      body_(services);
    };
  }

  ProgramBody body_;
  ProgramBody replay_body_;
  NoSnapshots sink_;
  KeyHistory history_;
  RunView view_;
  FakeFrontEnd* front_ = nullptr;
  std::unique_ptr<PacedLoop> loop_;
  std::unique_ptr<ObservedPlatform> observed_;
  std::vector<std::size_t> restarts_;  // how many moments had been told at each
  int64_t end_ = -1;
  int status_ = -1;
  std::string errors_;
  Display::PageBits last_picture_{};
};

}  // namespace scr::testing_support
