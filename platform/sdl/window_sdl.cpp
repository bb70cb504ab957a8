// The window backend.
//   Platform:     a window on the user's desktop (X11, Wayland, KMS/DRM) through SDL2; SDL's
//                 offscreen driver when asked for by name (the tests).
//   Depends on:   SDL2 (video, events, audio for the tone), the shared real-time loop
//                 (platform/common/paced_loop.h), libpng through platform/files for F12.
//   Cannot:       show anything without a window system; sound a tone without an audio device
//                 (tones are then skipped); the window surface is kept at most
//                 kMaxSurfaceSide device pixels each way.
//   Tested by:    tests/platform_sdl on SDL's offscreen video and dummy audio drivers (pushed
//                 events); by hand under Xvfb with xdotool.
// Everything SDL hands out is owned by RAII members, so every way out of a run (end_program, a
// failure, a closed window, Ctrl+Q) releases it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/front_end.h"
#include "platform/common/paced_loop.h"
#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "platform/common/real_time_map.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_pad.h"
#include "platform/sdl/window_screenshot.h"
#include "platform/sdl/window_title.h"
#include "platform/sdl/window_tone.h"
#include "script/message_text.h"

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
  throw BackendUnavailable("no display available (" + detail +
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
// SDL sizes a window surface's pixels in one int: a window made far larger than any screen must
// not get a surface (height x pitch would overflow). Larger windows show the picture in this
// much of their top-left corner.
constexpr int kMaxSurfaceSide = 16'384;
// Changed rows are sent to the display in bands of this many screen rows, one rectangle each:
// a FLYBOARD step changes the symbol and a readout far from it, and one rectangle around both
// would be most of the window.
constexpr int kBandRows = 24;
// Changes in a band farther apart than this (screen pixels) go in boxes of their own: the
// symbol and a readout in the panel would otherwise send all the map between them.
constexpr int kBoxGapColumns = 64;

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd(const PlatformSettings& settings, std::string_view title, std::string_view command,
                 RecordingSwitch* recording);

  int64_t now_us() override { return real_now_us(); }
  void look(const Display& display, InputSink& input) override;
  bool present(const Display& display, PictureTracker& shown) override;
  void sleep_until(int64_t wake_us) override;
  void start_tone(double frequency_hz, double seconds) override {
    tone_.play(frequency_hz, seconds);
  }
  void hold_tone(bool held) override { tone_.set_paused(held); }
  void show_status(std::string_view status) override {
    status_ = status;
    update_title();
  }
  int64_t frame_interval_us() const override { return refresh_us_; }

 private:
  void create_window(const PlatformSettings& settings);
  void handle(const SDL_Event& event, const Display& display, InputSink& input);
  void act(OwnAction action, const Display& display, InputSink& input);
  SDL_Surface* surface();
  bool prepare_whole(SDL_Surface* surface);
  void paint(SDL_Surface* surface, const Display::PageBits& page, const PixelRect& box);
  void toggle_fullscreen();
  void update_title();

  // Declaration order is release order reversed: the window goes before the video subsystem.
  VideoSubsystem video_;
  WindowPtr window_;
  WindowPads pads_;
  SurfacePtr staging_;  // for a window surface that is not 32-bit
  ToneOutput tone_;
  KeyTranslator keys_;
  uint32_t lit_rgb_;
  FilePixels screenshot_pixels_;
  PixelLut lut_{};
  std::optional<ScaleMap> map_;
  std::string title_;
  std::string command_;
  std::string status_;
  RecordingSwitch* recording_;
  bool recording_on_ = false;
  int64_t refresh_us_ = 1'000'000 / 60;
  Scaling scaling_;
};

WindowFrontEnd::WindowFrontEnd(const PlatformSettings& settings, std::string_view title,
                               std::string_view command, RecordingSwitch* recording)
    : pads_(settings.pad),
      keys_(settings.escape_quits),
      lit_rgb_(phosphor_colour(settings.phosphor)),
      screenshot_pixels_(settings.screenshot_screen_pixels ? FilePixels::Screen
                                                           : FilePixels::Window),
      title_(title),
      command_(command),
      recording_(recording),
      scaling_(settings.scaling) {
  create_window(settings);
  update_title();
}

void WindowFrontEnd::create_window(const PlatformSettings& settings) {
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
  set_window_icon(window_.get(), settings.icon, lit_rgb_);
  SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
  SDL_SetWindowMaximumSize(window_.get(), kMaxSurfaceSide, kMaxSurfaceSide);
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_us_ = 1'000'000 / mode.refresh_rate;
  }
  if (SDL_GetWindowSurface(window_.get()) == nullptr) no_display("window surface");
}

// Every event queued now, to the last. SDL_PollEvent is not used for this: it stops at the marker
// it leaves at the end of each poll cycle, so an event queued behind an old marker would wait for
// the next look, which during fast-forward may come only after the rest of the run.
void WindowFrontEnd::look(const Display& display, InputSink& input) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(event, display, input);
  }
  pads_.look(now_us(), input);  // Back asks for help, which the window does not show yet
}

void WindowFrontEnd::sleep_until(int64_t wake_us) {
  // Only waits: the events are read whole at the next look.
  const int timeout = wait_timeout_ms(now_us(), std::min(wake_us, pads_.next_due_us()));
  if (timeout > 0) SDL_WaitEventTimeout(nullptr, timeout);
}

void WindowFrontEnd::handle(const SDL_Event& event, const Display& display, InputSink& input) {
  switch (event.type) {
    case SDL_QUIT:
      input.control(Control::Quit);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          input.control(Control::Quit);
          return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          input.picture_lost();
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release of a held key goes elsewhere.
          keys_.forget_held();
          input.control(Control::LetGo);
          return;
        default:
          return;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: {
      const KeyOutcome outcome = keys_.translate(event);
      for (const Key key : outcome.keys) input.key(key);
      if (!outcome.action) return;
      if (const Control* control = std::get_if<Control>(&*outcome.action)) {
        input.control(*control);
      } else {
        act(std::get<OwnAction>(*outcome.action), display, input);
      }
      return;
    }
    default:
      pads_.handle(event);
      return;
  }
}

// The window's own keys; what is asked of the run goes to the loop.
void WindowFrontEnd::act(OwnAction action, const Display& display, InputSink& input) {
  switch (action) {
    case OwnAction::ToggleFullscreen:
      toggle_fullscreen();
      input.picture_lost();
      return;
    case OwnAction::ToggleScaling:
      scaling_ = scaling_ == Scaling::Integer ? Scaling::Fit : Scaling::Integer;
      input.picture_lost();
      return;
    case OwnAction::ToggleRecording:
      if (recording_ != nullptr) {
        recording_on_ = recording_->toggle();
        update_title();
      }
      return;
    case OwnAction::Screenshot:
      try {
        const std::string path = save_screenshot(display.bits(display.visible_page()), command_,
                                                 screenshot_pixels_, lit_rgb_);
        std::cerr << command_ << ": screenshot written to " << path << "\n";
      } catch (const std::exception& e) {
        std::cerr << command_ << ": could not write the screenshot: " << e.what() << "\n";
      }
      return;
    case OwnAction::Suspend:  // a terminal's
      return;
  }
}

void WindowFrontEnd::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

void WindowFrontEnd::update_title() {
  std::string title = window_title(title_, status_);
  if (recording_on_) title.append(" - recording");
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

// The window's surface, once the window is no larger than a surface may be. Size hints do not
// hold everywhere (a bare X server has no window manager to keep them): a window made larger is
// set back first.
SDL_Surface* WindowFrontEnd::surface() {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    SDL_SetWindowSize(window_.get(), std::min(w, kMaxSurfaceSide), std::min(h, kMaxSurfaceSide));
    SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  }
  return SDL_GetWindowSurface(window_.get());
}

bool WindowFrontEnd::present(const Display& display, PictureTracker& shown) {
  const Display::PageBits& page = display.bits(display.visible_page());
  // A minimised window may have no surface; it is painted whole once it is back.
  SDL_Surface* target = surface();
  if (target == nullptr) {
    shown.take(display);
    return true;
  }
  const bool whole =
      shown.whole() || !map_ || map_->rect() != picture_rect({target->w, target->h}, scaling_);
  if (whole) {
    if (!prepare_whole(target)) return true;
    paint(target, page, {0, 0, kWidth, kHeight});
    if (staging_) SDL_BlitSurface(staging_.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_.get());
    shown.take(display);
    return true;
  }
  std::vector<SDL_Rect> rects;
  const PixelRect& picture = map_->rect();
  for (const PixelRect& box : shown.changes(display, kBandRows, kBoxGapColumns)) {
    paint(target, page, box);
    // Only the box goes to the display: the X server's work is in proportion to the pixels.
    const int top = map_->first_output_row(box.y);
    const int bottom = map_->first_output_row(box.y + box.height);
    const int left = map_->first_output_column(box.x);
    const int right = map_->first_output_column(box.x + box.width);
    if (bottom > top && right > left) {
      rects.push_back({picture.x + left, picture.y + top, right - left, bottom - top});
    }
  }
  shown.take(display);
  if (rects.empty()) return true;
  if (staging_) {
    for (SDL_Rect& rect : rects) SDL_BlitSurface(staging_.get(), &rect, target, &rect);
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
  return true;
}

// A new layout: the picture's rectangle in the window, the colours in the surface's format, and
// the rest of the window black. False when there is nothing to paint into.
bool WindowFrontEnd::prepare_whole(SDL_Surface* target) {
  map_.emplace(picture_rect({target->w, target->h}, scaling_));
  const bool direct = target->format->BytesPerPixel == 4;
  if (direct) {
    staging_.reset();
  } else if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!staging_) return false;
  }
  const SDL_PixelFormat* format = direct ? target->format : staging_->format;
  lut_ = make_pixel_lut(
      SDL_MapRGB(format, (lit_rgb_ >> 16) & 0xFF, (lit_rgb_ >> 8) & 0xFF, lit_rgb_ & 0xFF),
      SDL_MapRGB(format, 0, 0, 0));
  SDL_FillRect(direct ? target : staging_.get(), nullptr, SDL_MapRGB(format, 0, 0, 0));
  return true;
}

void WindowFrontEnd::paint(SDL_Surface* target, const Display::PageBits& page,
                           const PixelRect& box) {
  SDL_Surface* pixels = staging_ ? staging_.get() : target;
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
  paint_scaled(page, lut_, *map_, box.y, box.y + box.height, pixels->pixels, pixels->pitch, box.x,
               box.x + box.width);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
}

}  // namespace

std::unique_ptr<Platform> make_window_platform(BackendContext context) {
  auto front = std::make_unique<WindowFrontEnd>(context.settings, context.title,
                                                context.player.program, context.recording);
  return make_paced_platform(std::move(front), std::move(context));
}

}  // namespace scr
