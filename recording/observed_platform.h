// Recordings of a run on any platform: a platform wrapped in an ObservedPlatform tells its
// observers each time program time has passed, and the runner tells them when the run ended. No
// backend needs to know about recordings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recording/run_view.h"
#include "services/display.h"
#include "services/platform.h"

namespace scr {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Program time has passed up to `reached_us`; the screen is as it was all that time. The
  // services' clock still shows where the wait began.
  virtual void time_passed(const Services& services, int64_t reached_us) = 0;
  // The run ended at `end_us`, by the platform (window closed, time limit, script quit, signal)
  // or by the program itself.
  virtual void run_ended(const Services& services, int64_t end_us, bool by_platform) = 0;

  // An observer of what was shown (a recording of the screen) hears the view's time
  // (run_view.h) instead of program time, nothing while the run catches up unseen, and the
  // pictures shown while it went back.
  virtual bool watches_the_view() const { return false; }
  // While going back: `picture` was shown until the view's time `until_us`.
  virtual void picture_shown(const Display::PageBits& /*picture*/, int64_t /*until_us*/) {}
};

// What a key in the window (Shift+F12) turns on and off: a recording of the screen to a file of
// its own. The recording starts and stops where the program's current wait ends.
class RecordingSwitch {
 public:
  virtual ~RecordingSwitch() = default;
  // Returns whether a recording is going now.
  virtual bool toggle() = 0;
  // Where it also tells what it did (a recording started, written, or failed), for the person to
  // see: a front end's message on the picture.
  virtual void show_messages_with(std::function<void(const std::string&)> /*show*/) {}
};

class ObservedPlatform final : public Platform {
 public:
  // The inner platform, and the view when there is one, must outlive this one.
  explicit ObservedPlatform(Platform& inner, RunView* view = nullptr);
  ~ObservedPlatform() override;
  ObservedPlatform(const ObservedPlatform&) = delete;
  ObservedPlatform& operator=(const ObservedPlatform&) = delete;

  // Observers must stay until end_run, or be removed.
  void add(RunObserver& observer);
  void remove(RunObserver& observer);

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override {
    inner_.start_tone(frequency_hz, seconds);
  }
  void program_ended(int64_t at_us) override { inner_.program_ended(at_us); }

  // Once the program has ended: tells the observers where and how. Called once.
  void end_run(const Services& services);
  // Instead of end_run, for a process ending in the middle of the run (exit() called inside a
  // library): the observers end where program time last passed, as a run the platform ended.
  void cut_short(const Services& services);

 private:
  void ended_in_wait(const Services& services, int64_t until_us, int64_t at_us);
  void tell(const Services& services, int64_t reached_us);
  // Whether an observer hears of this moment, and at what time.
  bool hears(const RunObserver& observer) const;
  int64_t time_for(const RunObserver& observer, int64_t program_us) const;

  Platform& inner_;
  RunView* view_;
  std::vector<RunObserver*> observers_;
  bool ended_by_platform_ = false;
  int64_t ended_at_us_ = 0;
};

}  // namespace scr
