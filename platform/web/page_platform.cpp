// The page backend.
//   Platform:     a browser tab (Emscripten with Asyncify): the picture on the page's canvas,
//                 keys from anywhere on the page but its form controls, the tone through Web
//                 Audio, sleeps on the browser's timers.
//   Depends on:   Emscripten's HTML5 API, page_library.js (the canvas, timers, audio, the page's
//                 hooks), the shared real-time loop (platform/common/paced_loop.h).
//   Cannot:       sound a tone before the first user gesture (the browsers' autoplay rule);
//                 keep time in a hidden tab, whose timers the browser slows (the program then
//                 runs slower rather than catching up); sleep less than a timer's 4 ms.
//   Tested by:    tests/platform_web (the key translation, natively) and tests/web (the built
//                 page in Chromium: real key events, pictures compared with native runs).
#include "platform/web/page_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <variant>

#include "platform/common/front_end.h"
#include "platform/common/paced_loop.h"
#include "platform/common/picture_layout.h"
#include "platform/common/run_messages.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_pad.h"
#include "platform/web/page_picture.h"
#include "recording/observed_platform.h"
#include "recording/picture_tracker.h"
#include "script/key_history.h"
#include "services/services.h"

namespace scr {
namespace {

const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;
constexpr int64_t kFrameUs = 1'000'000 / 60;
// Keys the program has not taken yet; beyond this, more presses are dropped, as a full
// keyboard buffer drops them.
constexpr std::size_t kMaxPendingEvents = 64;
// Browsers give a timer set from a timer at least 4 ms.
constexpr int64_t kShortestSleepUs = 4'000;

void tell_page_the_size(const PlatformSettings& settings) {
  const PixelSize size = picture_size(settings.scale.value_or(kDefaultScale));
  scr_page_start(size.width, size.height);
}

class PageFrontEnd final : public FrontEnd {
 public:
  explicit PageFrontEnd(const BackendContext& context)
      : picture_(context.settings, context.player.program),
        escape_quits_(context.settings.escape_quits),
        keys_(context.settings.escape_quits),
        pads_(context.settings.pad),
        history_(context.history),
        recording_(context.recording),
        muted_(context.settings.muted) {
    // Before the page hears of the start, so that what it asks then is queued.
    running_ = this;
    tell_page_the_size(context.settings);
    scr_page_muted(muted_ ? 1 : 0);
    emscripten_set_keydown_callback(kWindow, this, true, &PageFrontEnd::on_key);
    emscripten_set_keyup_callback(kWindow, this, true, &PageFrontEnd::on_key);
    emscripten_set_blur_callback(kWindow, this, true, &PageFrontEnd::on_blur);
  }
  PageFrontEnd(const PageFrontEnd&) = delete;
  PageFrontEnd& operator=(const PageFrontEnd&) = delete;
  ~PageFrontEnd() override {
    running_ = nullptr;
    emscripten_set_keydown_callback(kWindow, nullptr, true, nullptr);
    emscripten_set_keyup_callback(kWindow, nullptr, true, nullptr);
    emscripten_set_blur_callback(kWindow, nullptr, true, nullptr);
  }

  // The front end of the run going on, for the page's buttons; null when none is.
  static PageFrontEnd* running() { return running_; }
  // What the page's buttons ask, queued like keys: they arrive outside the program's stack.
  void press(std::string_view script_key) {
    queue_outcome(translate_script_key(script_key, escape_quits_));
  }
  bool control(std::string_view name) {
    const std::optional<Control> asked = control_named(name);
    if (asked) queue(*asked);
    return asked.has_value();
  }
  // Only the latest position of a dragged timeline is sought.
  void seek(int64_t moment_us) {
    std::erase_if(pending_, [](const Event& e) { return std::holds_alternative<Seek>(e); });
    queue(Seek{moment_us});
  }
  void toggle_recording() { queue(ToggleRecording{}); }
  // The help over the picture shown or put away (F10, a pad's Back, the page itself): program
  // time stands still while it shows, unless the person had paused it anyway.
  Control toggle_help() {
    help_shown_ = !help_shown_;
    scr_page_help(help_shown_ ? 1 : 0);
    return help_shown_ ? Control::Hold : Control::Release;
  }
  void queue_help_toggle() { queue(toggle_help()); }
  const KeyHistory* history() const { return history_; }
  // Where the run stood when the page was last told.
  int64_t moment_us() const { return moment_us_; }
  // A wait of the program's from program time `from_us` to `until_us`: the screen stays as it
  // is through it, whatever program time the loop shows it at.
  void wait_begins(const Services& services, int64_t from_us, int64_t until_us) {
    services_ = &services;
    ++wait_serial_;
    wait_ = {from_us, std::max(from_us, until_us)};
  }
  // The program time of the picture on the canvas. The moment last told lags the run by up to a
  // quarter of a second, the picture by at most a frame: the moment told stands for the picture
  // when it was told in the wait the picture was shown in (paused, rewinding, or live within a
  // frame); else any moment inside that wait does. Not its very start: a run taken to that
  // moment stops before what the program draws there.
  void services_gone() { services_ = nullptr; }
  // The text on the visible page, as the program last left it.
  std::string screen_text() const {
    if (services_ == nullptr) return {};
    return services_->text().mirror_text(services_->display().visible_page());
  }
  int64_t moment_shown_us() const {
    if (told_serial_ == shown_serial_ && moment_us_ != shown_in_.from_us) return moment_us_;
    return std::min(shown_in_.from_us + 1, shown_in_.until_us);
  }

  int64_t now_us() override { return real_now_us(); }
  void look(const Display& display, InputSink& input) override;
  bool present(const Display& display, PictureTracker& shown) override {
    picture_.show(display, shown);
    shown_serial_ = wait_serial_;
    shown_in_ = wait_;
    return true;
  }
  void sleep_until(int64_t wake_us) override;
  void yield() override { scr_page_wait(0); }
  void start_tone(double frequency_hz, double seconds) override {
    scr_page_tone(frequency_hz, seconds);
  }
  void hold_tone(bool held) override { scr_page_hold_tone(held ? 1 : 0); }
  void show_status(std::string_view status) override {
    const std::string text(status);
    scr_page_status(text.c_str());
  }
  void show_message(std::string_view message) override {
    const std::string text(message);
    scr_page_message(text.c_str());
  }
  void show_moment(int64_t at_us, int64_t furthest_us) override {
    moment_us_ = at_us;
    told_serial_ = wait_serial_;
    scr_page_moment(static_cast<double>(at_us), static_cast<double>(furthest_us));
  }
  int64_t frame_interval_us() const override { return kFrameUs; }
  int64_t shortest_sleep_us() const override { return kShortestSleepUs; }

 private:
  struct Seek {
    int64_t moment_us;
  };
  struct ToggleRecording {};
  using Event = std::variant<Key, Control, Seek, ToggleRecording>;
  // What the loop is handed at a look, as it is handed it: the page follows the tone's state
  // from the very controls the loop turns it with, and while the help shows a pad's presses go
  // nowhere (only its Back, which puts the help away).
  class PassedOn final : public InputSink {
   public:
    PassedOn(PageFrontEnd& front, InputSink& input) : front_(front), input_(input) {}
    bool dropping = false;
    void key(Key key) override {
      if (!dropping) input_.key(key);
    }
    void control(Control control) override {
      if (dropping) return;
      if (control == Control::ToggleMute) {
        front_.muted_ = !front_.muted_;
        scr_page_muted(front_.muted_ ? 1 : 0);
      }
      input_.control(control);
    }
    void seek(int64_t moment_us) override { input_.seek(moment_us); }
    void picture_lost() override { input_.picture_lost(); }

   private:
    PageFrontEnd& front_;
    InputSink& input_;
  };
  static EM_BOOL on_key(int event_type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL on_blur(int event_type, const EmscriptenFocusEvent* event, void* self);
  // A key pressed while the help shows: it puts the help away and goes no further, nor do its
  // repeats while it is held.
  bool swallowed_by_help(std::string_view physical, bool repeat, bool released);
  void queue(Event event);
  void queue_outcome(const PageKeyOutcome& outcome);

  static inline PageFrontEnd* running_ = nullptr;
  PagePicture picture_;
  bool escape_quits_;
  PageKeyTranslator keys_;
  PagePads pads_;
  KeyHistory* history_;
  RecordingSwitch* recording_;
  bool muted_;
  bool help_shown_ = false;
  std::string closing_key_;  // the physical key that put the help away, until it is let go
  int64_t moment_us_ = 0;
  // Which wait each happened in (counted), to tell the picture's moment.
  struct Wait {
    int64_t from_us = 0;
    int64_t until_us = 0;
  };
  const Services* services_ = nullptr;
  uint64_t wait_serial_ = 0;
  Wait wait_;
  uint64_t told_serial_ = 0;
  uint64_t shown_serial_ = 0;
  Wait shown_in_;
  // Filled by the browser's event callbacks, which run outside the program's stack; emptied at
  // the loop's next look.
  std::deque<Event> pending_;
};

EM_BOOL PageFrontEnd::on_key(int event_type, const EmscriptenKeyboardEvent* event, void* self_ptr) {
  auto* self = static_cast<PageFrontEnd*>(self_ptr);
  // Keys typed into the page's own form controls (the phosphor list) are theirs.
  if (scr_page_focus_in_form() != 0) return EM_FALSE;
  const std::string_view physical = event->code[0] != '\0' ? event->code : event->key;
  if (self->swallowed_by_help(physical, event->repeat != 0, event_type == EMSCRIPTEN_EVENT_KEYUP)) {
    return EM_TRUE;
  }
  const BrowserKey key{event->key,          event->code,
                       event->altKey != 0,  event->ctrlKey != 0,
                       event->metaKey != 0, event->shiftKey != 0,
                       event->repeat != 0,  event_type == EMSCRIPTEN_EVENT_KEYUP};
  const PageKeyOutcome outcome = self->keys_.translate(key);
  self->queue_outcome(outcome);
  // Still inside the key's event handler, which the browser requires for full screen.
  if (outcome.fullscreen) scr_page_toggle_fullscreen();
  return outcome.handled ? EM_TRUE : EM_FALSE;
}

void PageFrontEnd::queue_outcome(const PageKeyOutcome& outcome) {
  for (const Key k : outcome.keys) queue(k);
  if (outcome.control) queue(*outcome.control);
  if (outcome.record) queue(ToggleRecording{});
  if (outcome.help) queue_help_toggle();
}

bool PageFrontEnd::swallowed_by_help(std::string_view physical, bool repeat, bool released) {
  if (!closing_key_.empty() && physical == closing_key_) {
    // Its release still goes to the keys' own bookkeeping (it lets go of nothing held there).
    if (released) closing_key_.clear();
    return !released;
  }
  if (!help_shown_ || released) return false;
  // A repeat of a key held since before the help showed (F10 itself) is not a fresh press.
  if (repeat) return true;
  closing_key_ = std::string(physical);
  queue_help_toggle();
  return true;
}

// The release of a held key goes elsewhere once the page has lost the focus.
EM_BOOL PageFrontEnd::on_blur(int, const EmscriptenFocusEvent*, void* self_ptr) {
  auto* self = static_cast<PageFrontEnd*>(self_ptr);
  self->keys_.forget_held();
  self->queue(Control::LetGo);
  return EM_FALSE;
}

void PageFrontEnd::queue(Event event) {
  if (pending_.size() >= kMaxPendingEvents) return;
  pending_.push_back(event);
  scr_page_wake();
}

void PageFrontEnd::look(const Display&, InputSink& given) {
  PassedOn input(*this, given);
  if (picture_.follow_page_phosphor()) input.picture_lost();
  while (!pending_.empty()) {
    const Event event = pending_.front();
    pending_.pop_front();
    if (const Key* key = std::get_if<Key>(&event)) {
      input.key(*key);
    } else if (const Control* control = std::get_if<Control>(&event)) {
      input.control(*control);
    } else if (const Seek* seek = std::get_if<Seek>(&event)) {
      input.seek(seek->moment_us);
    } else if (recording_ != nullptr) {
      scr_page_recording(recording_->toggle() ? 1 : 0);
    }
  }
  input.dropping = help_shown_;
  if (pads_.look(now_us(), input)) given.control(toggle_help());
}

void PageFrontEnd::sleep_until(int64_t wake_us) {
  const int64_t now = now_us();
  wake_us = std::min(wake_us, pads_.wake_by_us(now, kFrameUs));
  if (wake_us <= now) return;
  // Whole milliseconds, rounded up: a wait that ended early would leave a remainder to spin on.
  const uint64_t remaining_us = static_cast<uint64_t>(wake_us) - static_cast<uint64_t>(now);
  scr_page_wait(static_cast<double>(std::min<uint64_t>(1000, (remaining_us + 999) / 1000)));
}

// Work for this long, then let the browser show the page and run its events.
constexpr double kWorkSliceMs = 40.0;
constexpr unsigned kStepsPerClockLook = 256;

class UnpacedPagePlatform final : public Platform {
 public:
  UnpacedPagePlatform(std::unique_ptr<Platform> inner, const PlatformSettings& settings,
                      std::string_view command)
      : inner_(std::move(inner)), picture_(settings, command) {
    tell_page_the_size(settings);
    slice_end_ms_ = emscripten_get_now() + kWorkSliceMs;
  }

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    int64_t reached = 0;
    try {
      reached = inner_->advance(services, until_us, wake_on_key);
    } catch (const ProgramExit&) {
      picture_.show(services.display(), shown_);
      throw;
    }
    // The clock is a call out to JavaScript: looked at only every so many steps.
    if (++steps_ % kStepsPerClockLook == 0 && emscripten_get_now() >= slice_end_ms_) {
      if (picture_.follow_page_phosphor()) shown_.forget();
      if (shown_.may_have_changed(services.display())) picture_.show(services.display(), shown_);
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
  PictureTracker shown_;
  double slice_end_ms_ = 0;
  unsigned steps_ = 0;
};

// The paced loop, telling the page's front end where each of the program's waits begins.
class WaitTellingPlatform final : public Platform {
 public:
  WaitTellingPlatform(std::unique_ptr<Platform> inner, PageFrontEnd& front)
      : inner_(std::move(inner)), front_(front) {}
  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    front_.wait_begins(services, services.now_us(), until_us);
    try {
      return inner_->advance(services, until_us, wake_on_key);
    } catch (...) {
      // The run ends or starts again: its services go.
      front_.services_gone();
      throw;
    }
  }
  void start_tone(double frequency_hz, double seconds) override {
    inner_->start_tone(frequency_hz, seconds);
  }
  void program_ended(int64_t at_us) override { inner_->program_ended(at_us); }

 private:
  std::unique_ptr<Platform> inner_;
  PageFrontEnd& front_;
};

}  // namespace

std::unique_ptr<Platform> make_page_platform(BackendContext context) {
  auto front = std::make_unique<PageFrontEnd>(context);
  PageFrontEnd& told = *front;
  return std::make_unique<WaitTellingPlatform>(
      make_paced_platform(std::move(front), std::move(context)), told);
}

std::unique_ptr<Platform> make_page_unpaced(std::unique_ptr<Platform> inner,
                                            const PlatformSettings& settings,
                                            std::string_view command) {
  return std::make_unique<UnpacedPagePlatform>(std::move(inner), settings, command);
}

}  // namespace scr

namespace {

// A copy the page takes and frees.
char* malloc_copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Program time from the page: whole microseconds within what the loop holds.
int64_t page_moment_us(double us) {
  return us > 0 && us < 9e15 ? static_cast<int64_t>(us) : 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void scr_page_press(const char* script_key) {
  if (auto* front = scr::PageFrontEnd::running()) front->press(script_key);
}

EMSCRIPTEN_KEEPALIVE int scr_page_control(const char* name) {
  auto* front = scr::PageFrontEnd::running();
  return front != nullptr && front->control(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void scr_page_seek(double moment_us) {
  if (auto* front = scr::PageFrontEnd::running()) front->seek(page_moment_us(moment_us));
}

EMSCRIPTEN_KEEPALIVE void scr_page_record() {
  if (auto* front = scr::PageFrontEnd::running()) front->toggle_recording();
}

EMSCRIPTEN_KEEPALIVE void scr_page_save_picture() {
  const auto* picture = scr::PagePicture::showing();
  if (picture == nullptr) return;
  const std::string name = picture->save();
  if (auto* front = scr::PageFrontEnd::running()) {
    front->show_message(scr::screenshot_message(name));
  }
}

EMSCRIPTEN_KEEPALIVE void scr_page_toggle_help() {
  if (auto* front = scr::PageFrontEnd::running()) front->queue_help_toggle();
}

EMSCRIPTEN_KEEPALIVE char* scr_page_keys_text(const char* replay_command) {
  auto* front = scr::PageFrontEnd::running();
  if (front == nullptr || front->history() == nullptr) return nullptr;
  // As --record-keys writes a run the window ended: the keys, then "quit" where the run stands,
  // so that the replay lasts as long as the run has so far.
  scr::KeyHistory ended = *front->history();
  int64_t end_us = front->moment_us();
  if (ended.first_ahead() > 0) end_us = std::max(end_us, ended.at_us(ended.first_ahead() - 1));
  ended.ended(end_us, true);
  return malloc_copy(ended.text(replay_command));
}

EMSCRIPTEN_KEEPALIVE void scr_page_read_screen() {
  if (auto* front = scr::PageFrontEnd::running()) {
    const std::string text = front->screen_text();
    scr_page_screen_text(text.data(), static_cast<int>(text.size()));
  }
}

EMSCRIPTEN_KEEPALIVE double scr_page_moment_shown() {
  auto* front = scr::PageFrontEnd::running();
  return front != nullptr ? static_cast<double>(front->moment_shown_us()) : -1;
}

EMSCRIPTEN_KEEPALIVE char* scr_page_keys_until(double moment_us) {
  auto* front = scr::PageFrontEnd::running();
  if (front == nullptr || front->history() == nullptr) return nullptr;
  return malloc_copy(front->history()->lines_until(page_moment_us(moment_us)));
}
}
