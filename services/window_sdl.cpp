// The window platform: the visible page on the user's display, keys from the window, the tone,
// and program time paced by the real clock. Everything SDL hands out is owned by RAII members,
// so every way out of a run (end_program, a failure, a closed window) releases it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "script_player.h"
#include "services.h"
#include "window.h"
#include "window_keys.h"
#include "window_layout.h"
#include "window_pacing.h"
#include "window_pixels.h"
#include "window_screenshot.h"
#include "window_tone.h"

namespace scr {
namespace {

// One deleter serves all three handle types, as overloading picks the matching SDL call.
// unique_ptr does not call it for a null handle, so a window that got only partly built is
// released correctly too.
struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

// Turns the last SDL error into the exception that ends start-up. The error text is copied before
// anything else can replace it, and its line breaks become spaces so that the message stays on one
// line.
[[noreturn]] void no_display(std::string_view what) {
  std::string reason = SDL_GetError();
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  throw DisplayUnavailable("no display available (" + std::string(what) + ": " + reason +
                           "); use --headless to run without a window");
}

// Holds SDL's video subsystem for as long as the platform lives. Copying is deleted because a
// second owner would quit the subsystem twice.
class VideoSubsystem {
 public:
  VideoSubsystem() {
    // The runner's own SIGINT/SIGTERM handlers decide how a run stops.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Hints count only if set in time: the signal hint before SDL starts, this one before a
    // texture is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) no_display("video");
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  ~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL as a whole shuts down only when no other subsystem is still running.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
};

// The steady clock never goes back, so a change of the system's date or time cannot disturb the
// pacing.
int64_t real_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The run's time limit in microseconds, e.g. 2.5 s gives 2,500,000. Without a limit it is
// kForever. The negated test sends NaN to 0 along with zero and negative values, and the 9e18
// bound keeps llround inside int64_t, whose maximum is about 9.22e18.
int64_t max_time_us(const Options& options) {
  if (!options.max_time_s) return Platform::kForever;
  const double us = *options.max_time_s * 1e6;
  if (!(us > 0)) return 0;
  if (us >= 9e18) return Platform::kForever;
  return std::llround(us);
}

// Room the window manager's frame takes around a window.
constexpr PixelSize kDecoration{16, 48};

class WindowPlatform final : public Platform {
 public:
  WindowPlatform(const Options& options, Script script, std::string_view title,
                 std::string_view command);

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override {
    tone_.play(frequency_hz, seconds);
  }

 private:
  void create_window(const Options& options, std::string_view title);
  void pump_events(Services& services);
  void handle_event(Services& services, const SDL_Event& event);
  void obey(Services& services, WindowCommand command);
  bool picture_changed(const Services& services) const;
  void repaint(const Services& services, int64_t now_us);
  void toggle_fullscreen();

  // Declaration order is release order reversed: the texture goes before the renderer, the
  // renderer before the window, all before the video subsystem.
  VideoSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  ToneOutput tone_;
  KeyTranslator keys_;
  ScriptPlayer player_;
  PixelLut lut_;
  std::string command_;
  int64_t max_time_us_;
  // Used as it stands, 16,666 us, when the display does not report a refresh rate.
  int64_t refresh_us_ = 1'000'000 / 60;
  RealTimeMap clock_{0};

  bool closed_ = false;
  bool window_dirty_ = true;   // exposed, resized, toggled: present again
  bool texture_stale_ = true;  // the texture does not hold the page shown
  int shown_page_ = -1;
  uint64_t shown_version_ = 0;
  // Far enough in the past that the first repaint is due at once; half the minimum leaves room for
  // arithmetic without overflow.
  int64_t last_repaint_us_ = std::numeric_limits<int64_t>::min() / 2;
};

WindowPlatform::WindowPlatform(const Options& options, Script script, std::string_view title,
                               std::string_view command)
    : keys_(options.escape_quits),
      player_(std::move(script)),
      lut_(make_pixel_lut(phosphor_colour(options.phosphor), kDarkColour)),
      command_(command),
      max_time_us_(max_time_us(options)) {
  create_window(options, title);
  // The clock is set again only now, so the time spent opening the window does not count as
  // program time.
  clock_ = RealTimeMap(real_now_us());
}

void WindowPlatform::create_window(const Options& options, std::string_view title) {
  PixelSize size = picture_size(options.scale.value_or(kDefaultScale));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // The usable area is reduced by the frame before fitting, so that the title bar and borders
    // stay on the display as well as the picture.
    size = shrink_to_fit(size, {usable.w - kDecoration.width, usable.h - kDecoration.height});
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string title_text(title);
  window_.reset(SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) no_display("window");
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) no_display("renderer");
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
  if (!texture_) no_display("texture");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_us_ = 1'000'000 / mode.refresh_rate;
  }
  // Black until the program's first page is shown.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

// Lets program time run to until_us, or to an earlier key press if wake_on_key is set, and returns
// the time reached. Each turn handles window events, works out the program time from the real
// clock, plays the script keys due, repaints if needed, then sleeps until the next thing to do.
// Even a call with no time to pass makes one full turn, so events are still handled.
int64_t WindowPlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  const int64_t start = services.now_us();
  const int64_t target = std::max(until_us, start);
  // With a limit of 2,000,000 and a target of 2,500,000 the loop stops at 2,000,000, and the check
  // at the end of the wait then ends the run instead of returning.
  const int64_t stop_at = std::min(target, max_time_us_);
  for (;;) {
    pump_events(services);
    if (closed_ || stop_requested()) throw ProgramExit{0};
    int64_t now = real_now_us();
    // The lower bound keeps program time from going back between calls; the upper one keeps a late
    // wake-up from overshooting the target.
    const int64_t reached = std::clamp(clock_.program_time_at(now), start, stop_at);
    player_.run_due(services, reached);
    if (wake_on_key && !services.keyboard().empty()) {
      clock_.reached(reached, now);
      return reached;
    }

    int64_t wake = Platform::kForever;
    if (picture_changed(services)) {
      // Repaints are at least one refresh interval apart. Changes that come sooner are gathered
      // into one later repaint, and the wait below is cut short so that it happens on time.
      const int64_t due = last_repaint_us_ + refresh_us_;
      if (due <= now) {
        repaint(services, now);
        // Presenting can take a while, so the time is read again before the wait is worked out
        // from it.
        now = real_now_us();
      } else {
        wake = due;
      }
    }
    if (reached >= stop_at) {
      clock_.reached(stop_at, now);
      if (target >= max_time_us_) throw ProgramExit{0};
      return target;
    }
    wake = std::min(wake, clock_.real_time_of(stop_at));
    // A key still waiting for room is due again only once the program has read a key.
    const int64_t script_due = player_.next_due_us();
    // A key already due but still held back is left out here; counting it would make the wake time
    // lie in the past and the loop spin without sleeping.
    if (script_due > reached && script_due < stop_at) {
      wake = std::min(wake, clock_.real_time_of(script_due));
    }
    const int timeout = wait_timeout_ms(now, wake);
    SDL_Event event;
    // SDL takes the event off the queue when it returns it, so it must be handled here or it would
    // be lost. Any event also ends the sleep early, and the next turn works everything out afresh.
    if (timeout > 0 && SDL_WaitEventTimeout(&event, timeout) != 0) handle_event(services, event);
  }
}

void WindowPlatform::pump_events(Services& services) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle_event(services, event);
}

void WindowPlatform::handle_event(Services& services, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only a flag is set; advance throws once the queue is drained, so no exception leaves from
      // the middle of event handling.
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      window_dirty_ = true;
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      texture_stale_ = true;
      return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: {
      const KeyOutcome outcome = keys_.translate(event);
      for (const Key key : outcome.keys) services.keyboard().press(key);
      obey(services, outcome.command);
      return;
    }
    default:
      return;
  }
}

void WindowPlatform::obey(Services& services, WindowCommand command) {
  switch (command) {
    case WindowCommand::None:
      return;
    case WindowCommand::Quit:
      closed_ = true;
      return;
    case WindowCommand::ToggleFullscreen:
      toggle_fullscreen();
      return;
    case WindowCommand::Screenshot:
      // A screenshot that cannot be written is reported and the program runs on; the exception
      // must not reach advance, where it would end the run.
      try {
        const Display& display = services.display();
        const std::string path = save_screenshot(display.bits(display.visible_page()), command_);
        std::cerr << command_ << ": screenshot written to " << path << "\n";
      } catch (const std::exception& e) {
        std::cerr << command_ << ": could not write the screenshot: " << e.what() << "\n";
      }
      return;
  }
}

void WindowPlatform::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  window_dirty_ = true;
}

// True if the screen needs presenting again, either because the window was disturbed or because
// the visible page or its version differs from what was last uploaded.
bool WindowPlatform::picture_changed(const Services& services) const {
  const Display& display = services.display();
  const int page = display.visible_page();
  return window_dirty_ || texture_stale_ || page != shown_page_ ||
         display.version(page) != shown_version_;
}

void WindowPlatform::repaint(const Services& services, int64_t now_us) {
  const Display& display = services.display();
  const int page = display.visible_page();
  // The page is converted only when its content is out of date. After a mere resize or exposure
  // the texture is presented again as it is.
  if (texture_stale_ || page != shown_page_ || display.version(page) != shown_version_) {
    void* pixels = nullptr;
    int pitch = 0;
    // The shown page and version are recorded only after a successful lock, so a failed upload
    // still counts as a change and is tried again one refresh interval later.
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) == 0) {
      page_to_pixels(display.bits(page), lut_, pixels, pitch);
      SDL_UnlockTexture(texture_.get());
      texture_stale_ = false;
      shown_page_ = page;
      shown_version_ = display.version(page);
    }
  }
  PixelSize output;
  // The size is asked of the renderer, in real pixels, because on a high-DPI display it can be
  // larger than the window's own size.
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  const PixelRect rect = picture_rect(output);
  const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  // Clearing first blackens whatever the picture rectangle leaves uncovered.
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
  window_dirty_ = false;
  last_repaint_us_ = now_us;
}

}  // namespace

std::unique_ptr<Platform> make_window_platform(const Options& options, Script script,
                                               std::string_view title, std::string_view command) {
  return std::make_unique<WindowPlatform>(options, std::move(script), title, command);
}

}  // namespace scr
