// The window platform: the visible page on the user's display, keys from the window, the tone,
// and program time paced by the real clock, which the window's keys pause, speed up, slow down
// and fast-forward. Everything SDL hands out is owned by RAII members, so every way out of a run
// (end_program, a failure, a closed window, Ctrl+Q) releases it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "platform/common/real_time_map.h"
#include "platform/files/file_sink.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_screenshot.h"
#include "platform/sdl/window_title.h"
#include "platform/sdl/window_tone.h"
#include "script/message_text.h"
#include "script/script_player.h"
#include "services/services.h"

namespace scr {
namespace {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;

[[noreturn]] void no_display(std::string_view what) {
  std::string reason = SDL_GetError();
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  const std::string detail = what.empty() ? reason : std::string(what) + ": " + reason;
  throw DisplayUnavailable("no display available (" + detail +
                           "); use --headless to run without a window");
}

bool wayland_reachable() {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  if (socket != nullptr && socket[0] == '/') return true;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return runtime_dir != nullptr && runtime_dir[0] != '\0';
}

bool real_display_or_asked_for() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos;
}

class VideoSubsystem {
 public:
  VideoSubsystem() {
    // The runner's own SIGINT/SIGTERM handlers decide how a run stops.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Where Wayland cannot be reached its library prints an error of its own; skip it then, so
    // that a missing display is reported in one line.
    const bool chosen_here = std::getenv("SDL_VIDEODRIVER") == nullptr && !wayland_reachable();
    if (chosen_here) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (chosen_here) {
        const char* x_display = std::getenv("DISPLAY");
        SDL_SetError(x_display == nullptr ? "DISPLAY is not set" : "cannot open the X display %s",
                     x_display == nullptr ? "" : quoted_for_message(x_display).c_str());
      }
      no_display("");
    }
    // With no window system SDL falls back to its offscreen driver, which shows nothing: that
    // counts as a display only when asked for by name.
    if (!real_display_or_asked_for()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_SetError("no window system found");
      no_display("");
    }
    // On X11 the window's pixels go straight to the server (shared memory), and only the rows
    // that changed: far cheaper than a GL texture redrawn whole each frame, which without a GPU
    // is rendered in software.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11") {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  ~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
};

// Room the window manager's frame takes around a window.
constexpr PixelSize kDecoration{16, 48};
// While fast-forwarding, how often the window's events are looked at in real microseconds (and
// at least every kFastForwardLookUs of program time): often enough for the key's release,
// seldom enough not to slow the program down.
constexpr int64_t kFastForwardPollUs = 2'000;

int64_t saturating_add(int64_t a, int64_t b) {
  return a > Platform::kForever - b ? Platform::kForever : a + b;
}

class WindowPlatform final : public Platform {
 public:
  WindowPlatform(const PlatformSettings& settings, Script script, std::string_view title,
                 std::string_view command, RecordingSwitch* recording);

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override {
    // The tone lasts its program time; fast-forward has no time to sound it in.
    if (!fast_forward_) tone_.play(frequency_hz, seconds / clock_.factor());
  }
  void program_ended(int64_t at_us) override { player_.program_ended(at_us); }

 private:
  void create_window(const PlatformSettings& settings);
  int64_t clock_horizon(int64_t target, int64_t stop_at, int64_t real_now) const;
  int64_t play_script(Services& services, int64_t from, int64_t until, bool wake_on_key);
  void keep_pace(int64_t program_us, int64_t real_now);
  void pump_events(Services& services);
  void handle_event(Services& services, const SDL_Event& event);
  void obey(Services& services, WindowCommand command);
  bool picture_changed(const Services& services) const;
  void repaint(const Services& services, int64_t now_us);
  void paint(SDL_Surface* surface, const Display::PageBits& page, bool whole);
  void toggle_fullscreen();
  void set_paused(bool paused);
  void set_fast_forward(bool on);
  void update_title();

  // Declaration order is release order reversed: the window goes before the video subsystem.
  VideoSubsystem video_;
  WindowPtr window_;
  SurfacePtr staging_;  // for a window surface that is not 32-bit
  ToneOutput tone_;
  KeyTranslator keys_;
  FileSink sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  uint32_t lit_rgb_;
  PixelLut lut_{};
  std::optional<ScaleMap> map_;
  Display::PageBits shown_bits_{};
  std::string title_;
  std::string command_;
  RecordingSwitch* recording_;
  bool recording_on_ = false;
  int64_t max_time_us_;
  int64_t refresh_us_ = 1'000'000 / 60;
  double start_speed_;
  RealTimeMap clock_{0};
  Scaling scaling_;

  bool closed_ = false;
  bool fast_forward_ = false;
  int64_t next_poll_us_ = 0;
  int64_t next_look_program_us_ = 0;
  bool window_dirty_ = true;  // exposed, resized, toggled: paint the whole window again
  int shown_page_ = -1;
  uint64_t shown_version_ = 0;
  int64_t last_repaint_us_ = std::numeric_limits<int64_t>::min() / 2;
};

WindowPlatform::WindowPlatform(const PlatformSettings& settings, Script script,
                               std::string_view title, std::string_view command,
                               RecordingSwitch* recording)
    : keys_(settings.escape_quits),
      player_(std::move(script), sink_, {std::string(command), settings.escape_quits}),
      lit_rgb_(phosphor_colour(settings.phosphor)),
      title_(title),
      command_(command),
      recording_(recording),
      max_time_us_(max_time_us(settings)),
      start_speed_(settings.speed),
      scaling_(settings.scaling) {
  create_window(settings);
  clock_ = RealTimeMap(real_now_us(), start_speed_);
  start_speed_ = clock_.factor();  // within the range
  update_title();
}

void WindowPlatform::create_window(const PlatformSettings& settings) {
  // A scale asked for whose window does not fit the desktop is lowered to one that does; the
  // default window is shrunk to fit instead, as large as the desktop allows.
  const PixelSize smallest = picture_size(1);
  PixelSize size = picture_size(settings.scale.value_or(kDefaultScale));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const PixelSize room{usable.w - kDecoration.width, usable.h - kDecoration.height};
    if (settings.scale) {
      const int scale = scale_that_fits(*settings.scale, room);
      if (scale < *settings.scale) {
        std::cerr << command_ << ": --scale " << *settings.scale << " does not fit the desktop ("
                  << usable.w << " x " << usable.h << "); using --scale " << scale << "\n";
      }
      size = picture_size(scale);
    } else {
      size = shrink_to_fit(size, room);
      size = {std::max(size.width, smallest.width), std::max(size.height, smallest.height)};
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) no_display("window");
  SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_us_ = 1'000'000 / mode.refresh_rate;
  }
  if (SDL_GetWindowSurface(window_.get()) == nullptr) no_display("window surface");
}

int64_t WindowPlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  const int64_t start = services.now_us();
  const int64_t target = std::max(until_us, start);
  const int64_t stop_at = std::min(target, max_time_us_);
  int64_t reached = start;
  for (;;) {
    int64_t now = real_now_us();
    if (!fast_forward_ || now >= next_poll_us_ || reached >= next_look_program_us_) {
      pump_events(services);
      next_poll_us_ = now + kFastForwardPollUs;
      next_look_program_us_ = saturating_add(reached, kFastForwardLookUs);
    }
    if (closed_ || stop_requested()) throw ProgramExit{0, reached};
    now = real_now_us();
    // While paused no program time passes: no script command is due, and keys typed meanwhile
    // wait in the buffer for the program, which sees them at the time of the pause.
    const bool paused = clock_.paused();
    if (!paused) {
      const int64_t horizon = std::clamp(clock_horizon(target, stop_at, now), reached, stop_at);
      reached = play_script(services, reached, horizon, wake_on_key);
      if (wake_on_key && !services.keyboard().empty()) {
        keep_pace(reached, now);
        return reached;
      }
    }

    int64_t wake = Platform::kForever;
    if (picture_changed(services)) {
      const int64_t due = last_repaint_us_ + refresh_us_;
      if (due <= now) {
        repaint(services, now);
        now = real_now_us();
      } else {
        wake = due;
      }
    }
    if (!paused && reached >= stop_at) {
      keep_pace(stop_at, now);
      if (target >= max_time_us_) player_.end_of_run_time(stop_at);
      return target;
    }
    wake = std::min(wake, clock_.real_time_of(stop_at));
    // A key still waiting for room is due again only once the program has read a key.
    const int64_t script_due = player_.next_due_us();
    if (script_due > reached && script_due < stop_at) {
      wake = std::min(wake, clock_.real_time_of(script_due));
    }
    const int timeout = wait_timeout_ms(now, wake);
    // Only waits: the events are read whole at the top of the loop.
    if (timeout > 0 && SDL_WaitEventTimeout(nullptr, timeout) != 0) pump_events(services);
  }
}

// Program time the clock has reached at `real_now`. Fast-forward goes as fast as the machine
// allows through a wait that ends; a wait for a key hurries only to the script's next command,
// as nothing else could end it sooner.
int64_t WindowPlatform::clock_horizon(int64_t target, int64_t stop_at, int64_t real_now) const {
  const int64_t clock_time = clock_.program_time_at(real_now);
  if (!fast_forward_) return clock_time;
  const int64_t end = target != Platform::kForever ? stop_at : player_.next_due_us();
  const int64_t hurried =
      end == Platform::kForever ? clock_time : std::max(clock_time, std::min(end, stop_at));
  // No further than the next look at the events, so that a release is seen in time.
  return std::min(hurried, next_look_program_us_);
}

// Script commands run at their own program times, however fast the clock goes, so that a key
// the program waits for arrives at the time the script names. Returns the time reached: `until`,
// or earlier where a script key ends a wait for a key.
int64_t WindowPlatform::play_script(Services& services, int64_t from, int64_t until,
                                    bool wake_on_key) {
  int64_t at = from;
  for (;;) {
    const int64_t due = player_.next_due_us();
    at = due > at && due < until ? due : until;
    const bool key_entered = player_.run_due(services, at);
    if ((key_entered && wake_on_key) || at >= until) return at;
  }
}

// Program time `program_us` is reached now. Fast-forward runs ahead of the clock: the clock goes
// on from wherever it got to.
void WindowPlatform::keep_pace(int64_t program_us, int64_t real_now) {
  if (fast_forward_) {
    clock_.restart(program_us, real_now);
  } else {
    clock_.reached(program_us, real_now);
  }
}

// Every event queued now, to the last. SDL_PollEvent is not used for this: it stops at the marker
// it leaves at the end of each poll cycle, so an event queued behind an old marker would wait for
// the next look, which during fast-forward may come only after the rest of the run.
void WindowPlatform::pump_events(Services& services) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle_event(services, event);
  }
}

void WindowPlatform::handle_event(Services& services, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          window_dirty_ = true;
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          set_fast_forward(false);  // its key's release goes elsewhere
          return;
        default:
          return;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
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
    case WindowCommand::TogglePause:
      set_paused(!clock_.paused());
      return;
    case WindowCommand::SpeedUp:
    case WindowCommand::SpeedDown:
    case WindowCommand::SpeedReset: {
      const double factor = command == WindowCommand::SpeedUp     ? clock_.factor() * 2
                            : command == WindowCommand::SpeedDown ? clock_.factor() / 2
                                                                  : start_speed_;
      clock_.set_factor(factor, real_now_us());
      update_title();
      return;
    }
    case WindowCommand::FastForwardStart:
      set_fast_forward(true);
      return;
    case WindowCommand::FastForwardStop:
      set_fast_forward(false);
      return;
    case WindowCommand::ToggleScaling:
      scaling_ = scaling_ == Scaling::Integer ? Scaling::Fit : Scaling::Integer;
      window_dirty_ = true;
      return;
    case WindowCommand::ToggleRecording:
      if (recording_ != nullptr) {
        recording_on_ = recording_->toggle();
        update_title();
      }
      return;
    case WindowCommand::Screenshot:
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

void WindowPlatform::set_paused(bool paused) {
  if (paused) {
    clock_.pause(real_now_us());
  } else {
    clock_.resume(real_now_us());
  }
  tone_.set_paused(paused);
  update_title();
}

void WindowPlatform::set_fast_forward(bool on) {
  if (on == fast_forward_) return;
  fast_forward_ = on;
  // The clock has been following the fast-forward since its start; it goes on at its factor.
  update_title();
}

void WindowPlatform::update_title() {
  std::string title = window_title(title_, clock_.paused(), clock_.factor(), fast_forward_);
  if (recording_on_) title.append(" - recording");
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

bool WindowPlatform::picture_changed(const Services& services) const {
  const Display& display = services.display();
  const int page = display.visible_page();
  return window_dirty_ || page != shown_page_ || display.version(page) != shown_version_;
}

void WindowPlatform::repaint(const Services& services, int64_t now_us) {
  const Display& display = services.display();
  const int page = display.visible_page();
  last_repaint_us_ = now_us;
  // A minimised window may have no surface; it is painted whole once it is back.
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) {
    const bool whole =
        window_dirty_ || !map_ || map_->rect() != picture_rect({surface->w, surface->h}, scaling_);
    paint(surface, display.bits(page), whole);
    window_dirty_ = false;
  }
  shown_page_ = page;
  shown_version_ = display.version(page);
}

void WindowPlatform::paint(SDL_Surface* surface, const Display::PageBits& page, bool whole) {
  RowSpan rows{0, kHeight};
  if (whole) {
    map_.emplace(picture_rect({surface->w, surface->h}, scaling_));
    const bool direct = surface->format->BytesPerPixel == 4;
    if (direct) {
      staging_.reset();
    } else if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      staging_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
      if (!staging_) return;
    }
    const SDL_PixelFormat* format = direct ? surface->format : staging_->format;
    lut_ = make_pixel_lut(
        SDL_MapRGB(format, (lit_rgb_ >> 16) & 0xFF, (lit_rgb_ >> 8) & 0xFF, lit_rgb_ & 0xFF),
        SDL_MapRGB(format, 0, 0, 0));
    SDL_FillRect(direct ? surface : staging_.get(), nullptr, SDL_MapRGB(format, 0, 0, 0));
  } else {
    rows = changed_rows(shown_bits_, page);
    if (rows.first == rows.end) return;
  }
  shown_bits_ = page;

  SDL_Surface* target = staging_ ? staging_.get() : surface;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  paint_scaled(page, lut_, *map_, rows.first, rows.end, target->pixels, target->pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  const PixelRect& rect = map_->rect();
  const int top = map_->first_output_row(rows.first);
  SDL_Rect changed{rect.x, rect.y + top, rect.width, map_->first_output_row(rows.end) - top};
  if (whole) changed = {0, 0, surface->w, surface->h};
  if (staging_) SDL_BlitSurface(staging_.get(), &changed, surface, &changed);
  SDL_UpdateWindowSurfaceRects(window_.get(), &changed, 1);
}

}  // namespace

std::unique_ptr<Platform> make_window_platform(const PlatformSettings& settings, Script script,
                                               std::string_view title, std::string_view command,
                                               RecordingSwitch* recording) {
  return std::make_unique<WindowPlatform>(settings, std::move(script), title, command, recording);
}

}  // namespace scr
