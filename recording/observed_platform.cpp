#include "recording/observed_platform.h"

#include <algorithm>

#include "script/script_player.h"
#include "services/services.h"

namespace scr {

ObservedPlatform::ObservedPlatform(Platform& inner, RunView* view) : inner_(inner), view_(view) {
  if (view_ == nullptr) return;
  view_->listen([this](const Display::PageBits& picture, int64_t until_us) {
    const std::vector<RunObserver*> observers = observers_;
    for (RunObserver* observer : observers) {
      if (observer->watches_the_view()) observer->picture_shown(picture, until_us);
    }
  });
}

ObservedPlatform::~ObservedPlatform() {
  if (view_ != nullptr) view_->listen(nullptr);
}

bool ObservedPlatform::hears(const RunObserver& observer) const {
  return view_ == nullptr || !observer.watches_the_view() || !view_->hidden();
}

int64_t ObservedPlatform::time_for(const RunObserver& observer, int64_t program_us) const {
  return view_ != nullptr && observer.watches_the_view() ? view_->time_of(program_us) : program_us;
}

void ObservedPlatform::add(RunObserver& observer) {
  observers_.push_back(&observer);
}

void ObservedPlatform::remove(RunObserver& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

int64_t ObservedPlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  int64_t reached = 0;
  try {
    reached = inner_.advance(services, until_us, wake_on_key);
  } catch (const ProgramExit& exit) {
    ended_in_wait(services, until_us, exit.at_us);
    throw;
  } catch (const ScriptFailure& failure) {
    // The run time ended with script lines left, or a script's file could not be written.
    ended_in_wait(services, until_us, failure.at_us);
    throw;
  }
  try {
    tell(services, reached);
  } catch (const ProgramExit& exit) {
    // An observer that cannot go on (a recording that cannot be written) ends the run here.
    ended_by_platform_ = true;
    ended_at_us_ = exit.at_us >= 0 ? exit.at_us : reached;
    throw;
  }
  return reached;
}

void ObservedPlatform::ended_in_wait(const Services& services, int64_t until_us, int64_t at_us) {
  // A platform that cannot tell when it ended the run ended it somewhere in this wait: at its
  // end when that is known, else where it began.
  int64_t at = at_us;
  if (at < 0) at = until_us != kForever ? until_us : services.now_us();
  ended_by_platform_ = true;
  ended_at_us_ = std::max(at, services.now_us());
  tell(services, ended_at_us_);
}

void ObservedPlatform::tell(const Services& services, int64_t reached_us) {
  // An observer may remove itself (a recording that failed); walk a copy.
  const std::vector<RunObserver*> observers = observers_;
  for (RunObserver* observer : observers) {
    if (hears(*observer)) observer->time_passed(services, time_for(*observer, reached_us));
  }
}

void ObservedPlatform::cut_short(const Services& services) {
  if (!ended_by_platform_) {
    ended_by_platform_ = true;
    ended_at_us_ = services.now_us();
  }
  end_run(services);
}

void ObservedPlatform::end_run(const Services& services) {
  const int64_t end = ended_by_platform_ ? ended_at_us_ : services.now_us();
  const std::vector<RunObserver*> observers = observers_;
  for (RunObserver* observer : observers) {
    observer->run_ended(services, time_for(*observer, end), ended_by_platform_);
  }
}

}  // namespace scr
