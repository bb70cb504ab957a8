#include "platform/web/page_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/common/picture_layout.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_picture.h"
#include "script/script_player.h"
#include "services/services.h"

namespace scr {
namespace {

constexpr const char* kCanvas = "#screen";
constexpr int64_t kFrameUs = 1'000'000 / 60;
// A program that falls further behind the real clock than this is not made to catch up:
// later waits keep their full length (a hidden tab's slowed timers, a busy machine).
constexpr int64_t kMaxLagUs = 25'000;
// Keys the program has not taken yet; beyond this, more presses are dropped, as a full
// keyboard buffer drops them.
constexpr std::size_t kMaxPendingKeys = 64;
// Browsers give a timer set from a timer at least 4 ms.
constexpr int64_t kShortestSleepUs = 4'000;

void tell_page_the_size(const PlatformSettings& settings) {
  const PixelSize size = picture_size(settings.scale.value_or(kDefaultScale));
  scr_page_start(size.width, size.height);
}

class PagePlatform final : public Platform {
 public:
  PagePlatform(const PlatformSettings& settings, Script script, SnapshotSink& sink,
               PlayerSettings player)
      : player_(std::move(script), sink, std::move(player)),
        picture_(settings.phosphor),
        escape_quits_(settings.escape_quits),
        max_time_us_(max_time_us(settings)),
        speed_(
            std::clamp(std::isfinite(settings.speed) ? settings.speed : 1.0, kMinSpeed, kMaxSpeed)),
        origin_real_us_(real_now_us()) {
    tell_page_the_size(settings);
    emscripten_set_keydown_callback(kCanvas, this, true, &PagePlatform::on_key_down);
  }
  PagePlatform(const PagePlatform&) = delete;
  PagePlatform& operator=(const PagePlatform&) = delete;
  ~PagePlatform() override { emscripten_set_keydown_callback(kCanvas, nullptr, true, nullptr); }

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override {
    scr_page_tone(frequency_hz, seconds);
  }
  void program_ended(int64_t at_us) override { player_.program_ended(at_us); }

 private:
  static EM_BOOL on_key_down(int event_type, const EmscriptenKeyboardEvent* event, void* self);
  void deliver_keys(Services& services);
  // Program time runs at speed_ program seconds per real second from the origin.
  int64_t program_time_at(int64_t real_us) const {
    const double elapsed = static_cast<double>(std::max<int64_t>(0, real_us - origin_real_us_));
    return origin_program_us_ + static_cast<int64_t>(std::min(elapsed * speed_, 9e18));
  }
  int64_t real_time_of(int64_t program_us) const {
    if (program_us >= kForever) return kForever;
    const double ahead = static_cast<double>(program_us - origin_program_us_) / speed_;
    if (!(ahead < 9e18 - static_cast<double>(origin_real_us_))) return kForever;
    return origin_real_us_ + static_cast<int64_t>(std::ceil(std::max(0.0, ahead)));
  }
  void reached(int64_t program_us, int64_t real_us) {
    if (program_us >= kForever) return;
    const int64_t due = real_time_of(program_us);
    if (due < kForever - kMaxLagUs && real_us > due + kMaxLagUs) {
      origin_real_us_ = real_us;
      origin_program_us_ = program_us;
    }
  }

  ScriptPlayer player_;
  PagePicture picture_;
  bool escape_quits_;
  int64_t max_time_us_;
  double speed_;
  int64_t origin_real_us_;  // when program time origin_program_us_ was due
  int64_t origin_program_us_ = 0;
  int64_t last_paint_us_ = INT64_MIN / 2;
  std::deque<Key> pending_;
  bool quit_ = false;
};

EM_BOOL PagePlatform::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self_ptr) {
  auto* self = static_cast<PagePlatform*>(self_ptr);
  const BrowserKey key{event->key,          event->code,         event->altKey != 0,
                       event->ctrlKey != 0, event->metaKey != 0, event->repeat != 0};
  const PageKeyOutcome outcome = translate_browser_key(key, self->escape_quits_);
  for (const Key k : outcome.keys) {
    if (self->pending_.size() < kMaxPendingKeys) self->pending_.push_back(k);
  }
  switch (outcome.command) {
    case PageCommand::Quit:
      self->quit_ = true;
      break;
    case PageCommand::ToggleFullscreen:
      // Still inside the key's event handler, which the browser requires for full screen.
      scr_page_toggle_fullscreen();
      break;
    case PageCommand::None:
      break;
  }
  if (!outcome.keys.empty() || self->quit_) scr_page_wake();
  return outcome.handled ? EM_TRUE : EM_FALSE;
}

void PagePlatform::deliver_keys(Services& services) {
  while (!pending_.empty()) {
    services.keyboard().press(pending_.front());
    pending_.pop_front();
  }
}

int64_t PagePlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  const int64_t start = services.now_us();
  const int64_t target = std::max(until_us, start);
  const int64_t stop_at = std::min(target, max_time_us_);
  for (;;) {
    deliver_keys(services);
    if (quit_ || stop_requested()) throw ProgramExit{0};
    int64_t now = real_now_us();
    const int64_t at = std::clamp(program_time_at(now), start, stop_at);
    player_.run_due(services, at);
    if (wake_on_key && !services.keyboard().empty()) {
      reached(at, now);
      return at;
    }

    int64_t wake = kForever;
    picture_.follow_page_phosphor();
    if (picture_.changed(services.display())) {
      // About one picture a display frame; a change in between is shown at the next one. A
      // picture due in less than a timer's shortest sleep is shown now, not woken for.
      const int64_t due = last_paint_us_ + kFrameUs;
      if (due - kShortestSleepUs <= now) {
        picture_.show(services.display());
        last_paint_us_ = now;
        now = real_now_us();
      } else {
        wake = due;
      }
    }
    // A wait too short for a browser timer (a key read that finds no key) is not slept: program
    // time runs ahead of the clock by at most that much, and the next longer wait makes it up.
    const bool nearly_due = real_time_of(stop_at) - now < kShortestSleepUs;
    if (at >= stop_at || (nearly_due && stop_at < max_time_us_)) {
      reached(stop_at, now);
      if (target >= max_time_us_) player_.end_of_run_time(stop_at);
      return target;
    }
    wake = std::min(wake, real_time_of(stop_at));
    // A key still waiting for room is due again only once the program has read a key.
    const int64_t script_due = player_.next_due_us();
    if (script_due > at && script_due < stop_at) wake = std::min(wake, real_time_of(script_due));
    // Whole milliseconds, rounded up: a wait that ended early would leave a remainder to spin on.
    const uint64_t remaining_us = static_cast<uint64_t>(wake) - static_cast<uint64_t>(now);
    const double wait_ms =
        wake <= now ? 0.0 : std::min<double>(1000.0, (remaining_us + 999) / 1000);
    scr_page_wait(wait_ms);
  }
}

// Work for this long, then let the browser show the page and run its events.
constexpr double kWorkSliceMs = 40.0;
constexpr unsigned kStepsPerClockLook = 256;

class UnpacedPagePlatform final : public Platform {
 public:
  UnpacedPagePlatform(std::unique_ptr<Platform> inner, const PlatformSettings& settings)
      : inner_(std::move(inner)), picture_(settings.phosphor) {
    tell_page_the_size(settings);
    slice_end_ms_ = emscripten_get_now() + kWorkSliceMs;
  }

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    int64_t reached = 0;
    try {
      reached = inner_->advance(services, until_us, wake_on_key);
    } catch (const ProgramExit&) {
      picture_.show(services.display());
      throw;
    }
    // The clock is a call out to JavaScript: looked at only every so many steps.
    if (++steps_ % kStepsPerClockLook == 0 && emscripten_get_now() >= slice_end_ms_) {
      picture_.follow_page_phosphor();
      if (picture_.changed(services.display())) picture_.show(services.display());
      scr_page_wait(0);
      slice_end_ms_ = emscripten_get_now() + kWorkSliceMs;
    }
    return reached;
  }
  void start_tone(double frequency_hz, double seconds) override {
    inner_->start_tone(frequency_hz, seconds);
  }
  void program_ended(int64_t at_us) override { inner_->program_ended(at_us); }

 private:
  std::unique_ptr<Platform> inner_;
  PagePicture picture_;
  double slice_end_ms_ = 0;
  unsigned steps_ = 0;
};

}  // namespace

std::unique_ptr<Platform> make_page_platform(const PlatformSettings& settings, Script script,
                                             SnapshotSink& sink, PlayerSettings player) {
  return std::make_unique<PagePlatform>(settings, std::move(script), sink, std::move(player));
}

std::unique_ptr<Platform> make_page_unpaced(std::unique_ptr<Platform> inner,
                                            const PlatformSettings& settings) {
  return std::make_unique<UnpacedPagePlatform>(std::move(inner), settings);
}

}  // namespace scr
