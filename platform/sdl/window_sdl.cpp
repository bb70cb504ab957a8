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
#include "platform/common/picture_painter.h"
#include "platform/common/real_time_map.h"
#include "platform/common/run_messages.h"
#include "platform/common/screen_overlay.h"
#include "platform/files/save_folder.h"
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

// The frame a window manager is taken to put around the window until it has: a title bar and
// thin edges.
constexpr FrameBorders kGuessedFrame{.top = 32, .left = 4, .bottom = 4, .right = 4};
// How long to wait for the window manager to tell its frame: a window manager frames a new
// window within a few of its round trips; without one nothing comes.
constexpr int kFrameTries = 25;
constexpr int kFrameWaitMs = 10;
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
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;
  // The recording outlives the window: it tells no message to it any more.
  ~WindowFrontEnd() override {
    if (recording_ != nullptr) recording_->show_messages_with(nullptr);
  }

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
    if (overlay_.set_status(status)) redraw_overlay();
  }
  void show_message(std::string_view message) override {
    if (overlay_.set_message(message, now_us())) redraw_overlay();
  }
  void cut_tone() override { tone_.clear(); }
  int64_t frame_interval_us() const override { return refresh_us_; }

 private:
  void create_window(const PlatformSettings& settings);
  PixelRect fitted_window(std::optional<int> scale, FrameBorders frame);
  std::optional<FrameBorders> measured_frame();
  void handle(const SDL_Event& event, const Display& display, InputSink& input);
  void act(OwnAction action, const Display& display, InputSink& input);
  SDL_Surface* surface();
  bool prepare_whole(SDL_Surface* surface);
  void paint(SDL_Surface* surface, const Display::PageBits& page, const PixelRect& box);
  void toggle_fullscreen();
  void update_title();
  void toggle_help(InputSink& input);
  bool closes_help(const SDL_Event& event, InputSink& input);
  SDL_Surface* pixel_surface(SDL_Surface* target) const {
    return staging_ ? staging_.get() : target;
  }
  void redraw_overlay();
  void restore_picture(SDL_Surface* target, const PixelRect& area);
  void draw_overlay_on(SDL_Surface* target);

  // Declaration order is release order reversed: the window goes before the video subsystem.
  VideoSubsystem video_;
  WindowPtr window_;
  WindowPads pads_;
  SurfacePtr staging_;  // for a window surface that is not 32-bit
  ToneOutput tone_;
  KeyTranslator keys_;
  uint32_t lit_rgb_;
  FilePixels screenshot_pixels_;
  std::optional<PicturePainter> painter_;
  PixelRect usable_;  // the display's, as the window was placed
  std::string title_;
  std::string command_;
  std::string status_;
  RecordingSwitch* recording_;
  bool recording_on_ = false;
  int64_t refresh_us_ = 1'000'000 / 60;
  Scaling scaling_;
  std::optional<std::string> save_dir_;
  std::string keys_help_;
  ScreenOverlay overlay_;
  std::vector<OverlayBox> drawn_;  // what the surface shows over the picture now
  // The page the surface shows, to put the picture back where the overlay was.
  Display::PageBits shown_page_{};
  bool page_shown_ = false;
  uint32_t text_pixel_ = 0;    // the phosphor's colour in the surface's format
  uint32_t opaque_mask_ = 0;   // the surface format's alpha
  bool swallow_text_ = false;  // the text of the key that closed the help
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
      scaling_(settings.scaling),
      save_dir_(settings.save_dir),
      keys_help_(settings.keys_help) {
  create_window(settings);
  update_title();
  if (recording_ != nullptr) {
    recording_->show_messages_with([this](const std::string& message) { show_message(message); });
  }
}

void WindowFrontEnd::create_window(const PlatformSettings& settings) {
  // Shown once placed: a window manager then never sees it at a size it would have to shrink.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const PixelRect guess = fitted_window(settings.scale, kGuessedFrame);
  window_.reset(
      SDL_CreateWindow(title_.c_str(), guess.x, guess.y, guess.width, guess.height, flags));
  if (!window_) no_display("window");
  set_window_icon(window_.get(), settings.icon, lit_rgb_);
  SDL_SetWindowMaximumSize(window_.get(), kMaxSurfaceSide, kMaxSurfaceSide);
  SDL_ShowWindow(window_.get());
  // The frame is known once the window manager has framed the window; where it differs from the
  // guess, the window is fitted again.
  PixelRect placed = guess;
  if (!settings.fullscreen) {
    if (const std::optional<FrameBorders> frame = measured_frame()) {
      if (*frame != kGuessedFrame) {
        placed = fitted_window(settings.scale, *frame);
        SDL_SetWindowSize(window_.get(), placed.width, placed.height);
        SDL_SetWindowPosition(window_.get(), placed.x, placed.y);
      }
    }
  }
  const PixelSize smallest = picture_size(1);
  SDL_SetWindowMinimumSize(window_.get(), std::min(smallest.width, placed.width),
                           std::min(smallest.height, placed.height));
  if (settings.scale && placed.width < picture_size(*settings.scale).width) {
    const PixelSize asked = picture_size(*settings.scale);
    std::cerr << command_ << ": --scale " << *settings.scale << " does not fit the desktop ("
              << usable_.width << " x " << usable_.height << " usable): the window is "
              << placed.width << " x " << placed.height << " instead of " << asked.width << " x "
              << asked.height << "\n";
  }
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_us_ = 1'000'000 / mode.refresh_rate;
  }
  if (SDL_GetWindowSurface(window_.get()) == nullptr) no_display("window surface");
}

// The window's client area on the first display's usable area (the whole desktop where it has
// no panels) with a frame of `frame`.
PixelRect WindowFrontEnd::fitted_window(std::optional<int> scale, FrameBorders frame) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
    // No display to ask: the size asked for, where the system puts it.
    const PixelSize size = picture_size(scale.value_or(kDefaultScale));
    usable = {0, 0, size.width + frame.left + frame.right, size.height + frame.top + frame.bottom};
  }
  usable_ = {usable.x, usable.y, usable.w, usable.h};
  return window_rect(scale, usable_, frame);
}

// The frame the window manager put around the window, once it has; none where the system does
// not tell (no window manager, the offscreen driver) or not in time.
std::optional<FrameBorders> WindowFrontEnd::measured_frame() {
  FrameBorders frame;
  for (int tries = 0; tries < kFrameTries; ++tries) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window_.get(), &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0) {
      return std::nullopt;
    }
    if (frame != FrameBorders{}) return frame;
    SDL_Delay(kFrameWaitMs);
  }
  return std::nullopt;
}

// Every event queued now, to the last. SDL_PollEvent is not used for this: it stops at the marker
// it leaves at the end of each poll cycle, so an event queued behind an old marker would wait for
// the next look, which during fast-forward may come only after the rest of the run.
void WindowFrontEnd::look(const Display& display, InputSink& input) {
  if (overlay_.expire(now_us())) redraw_overlay();
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(event, display, input);
  }
  if (pads_.look(now_us(), input)) toggle_help(input);  // Back shows the help and puts it away
}

void WindowFrontEnd::sleep_until(int64_t wake_us) {
  // Only waits: the events are read whole at the next look.
  // A message going is a change to show.
  if (const std::optional<int64_t> until = overlay_.message_until_us()) {
    wake_us = std::min(wake_us, *until);
  }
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
      if (closes_help(event, input)) return;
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
    case OwnAction::ToggleHelp:
      toggle_help(input);
      return;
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
    case OwnAction::Screenshot: {
      std::string message;
      try {
        message = screenshot_message(save_screenshot(display.bits(display.visible_page()), command_,
                                                     screenshot_pixels_, lit_rgb_,
                                                     ready_save_folder(save_dir_)));
      } catch (const std::exception& e) {
        message = screenshot_failed_message(e.what());
      }
      std::cerr << command_ << ": " << message << "\n";
      show_message(message);
      return;
    }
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
  const bool whole = shown.whole() || !painter_ ||
                     painter_->rect() != picture_rect({target->w, target->h}, scaling_);
  if (whole) {
    if (!prepare_whole(target)) return true;
    paint(target, page, {0, 0, kWidth, kHeight});
    shown_page_ = page;
    page_shown_ = true;
    drawn_.clear();
    draw_overlay_on(target);
    if (staging_) SDL_BlitSurface(staging_.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_.get());
    shown.take(display);
    return true;
  }
  std::vector<SDL_Rect> rects;
  const PixelRect& picture = painter_->rect();
  for (const PixelRect& box : shown.changes(display, kBandRows, kBoxGapColumns)) {
    paint(target, page, box);
    // Only the box goes to the display: the X server's work is in proportion to the pixels.
    const OutputSpan rows = painter_->rows_showing(box.y, box.y + box.height);
    const OutputSpan columns = painter_->columns_showing(box.x, box.x + box.width);
    if (rows.end > rows.first && columns.end > columns.first) {
      rects.push_back({picture.x + columns.first, picture.y + rows.first,
                       columns.end - columns.first, rows.end - rows.first});
    }
  }
  shown.take(display);
  shown_page_ = page;
  // The picture painted over the overlay: it goes back on top.
  const PixelRect covered = overlay_bounds(drawn_);
  const auto meets = [&covered](const SDL_Rect& r) {
    return !covered.empty() && r.x < covered.x + covered.width && covered.x < r.x + r.w &&
           r.y < covered.y + covered.height && covered.y < r.y + r.h;
  };
  if (std::any_of(rects.begin(), rects.end(), meets)) {
    restore_picture(target, covered);
    draw_overlay_on(target);
    rects.push_back({covered.x, covered.y, covered.width, covered.height});
  }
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
  // Mixed colours at the edges are mixed byte by byte: a surface of other than 8-bit channels
  // is painted through one that has them.
  const SDL_PixelFormat* own = target->format;
  const bool direct = own->BytesPerPixel == 4 && own->Rloss == 0 && own->Gloss == 0 &&
                      own->Bloss == 0 && (own->Amask == 0 || own->Aloss == 0);
  if (direct) {
    staging_.reset();
  } else if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!staging_) return false;
  }
  const SDL_PixelFormat* format = direct ? target->format : staging_->format;
  text_pixel_ =
      SDL_MapRGB(format, (lit_rgb_ >> 16) & 0xFF, (lit_rgb_ >> 8) & 0xFF, lit_rgb_ & 0xFF);
  opaque_mask_ = format->Amask;
  painter_.emplace(
      picture_rect({target->w, target->h}, scaling_),
      SDL_MapRGB(format, (lit_rgb_ >> 16) & 0xFF, (lit_rgb_ >> 8) & 0xFF, lit_rgb_ & 0xFF),
      SDL_MapRGB(format, 0, 0, 0));
  SDL_FillRect(direct ? target : staging_.get(), nullptr, SDL_MapRGB(format, 0, 0, 0));
  return true;
}

// F10: the help over the picture, program time standing still (the loop's Hold) until any key
// puts it away.
void WindowFrontEnd::toggle_help(InputSink& input) {
  const bool show = !overlay_.help_shown();
  overlay_.set_help(show ? std::string_view(keys_help_) : std::string_view());
  input.control(show ? Control::Hold : Control::Release);
  redraw_overlay();
}

// While the help shows, the next key press (not a modifier alone) closes it and goes no further,
// nor does the text it types.
bool WindowFrontEnd::closes_help(const SDL_Event& event, InputSink& input) {
  if (event.type == SDL_TEXTINPUT && swallow_text_) {
    swallow_text_ = false;
    return true;
  }
  if (event.type != SDL_KEYDOWN) return false;
  swallow_text_ = false;
  if (!overlay_.help_shown()) return false;
  switch (event.key.keysym.sym) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
      return true;
    default:
      break;
  }
  swallow_text_ = true;
  toggle_help(input);
  return true;
}

// What the overlay shows changed: the picture goes back where it was, the overlay on top.
void WindowFrontEnd::redraw_overlay() {
  SDL_Surface* target = surface();
  // Without a picture yet, or with one to be painted whole, the overlay comes with it.
  if (target == nullptr || !painter_ || !page_shown_ ||
      painter_->rect() != picture_rect({target->w, target->h}, scaling_) ||
      (staging_ && (staging_->w != target->w || staging_->h != target->h))) {
    return;
  }
  const PixelRect area = bounding_rect(overlay_bounds(drawn_),
                                       overlay_bounds(overlay_.layout({target->w, target->h})));
  if (area.empty()) return;
  restore_picture(target, area);
  draw_overlay_on(target);
  SDL_Rect rect{area.x, area.y, area.width, area.height};
  if (staging_) SDL_BlitSurface(staging_.get(), &rect, target, &rect);
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
}

// The picture of shown_page_ (and the black around it) back over `area`.
void WindowFrontEnd::restore_picture(SDL_Surface* target, const PixelRect& area) {
  SDL_Surface* pixels = pixel_surface(target);
  SDL_Rect rect{area.x, area.y, area.width, area.height};
  SDL_FillRect(pixels, &rect, SDL_MapRGB(pixels->format, 0, 0, 0));
  const PixelRect& picture = painter_->rect();
  if (picture.width <= 0 || picture.height <= 0) return;
  // The screen rows and columns whose pixels reach into the area, one more each way for the
  // mixed edges.
  const auto screen_span = [](int from, int length, int origin, int side, int screen) {
    const int64_t first = (int64_t{from} - origin) * screen / side - 1;
    const int64_t end = ((int64_t{from} + length - origin) * screen + side - 1) / side + 1;
    return std::pair<int, int>{static_cast<int>(std::clamp<int64_t>(first, 0, screen)),
                               static_cast<int>(std::clamp<int64_t>(end, 0, screen))};
  };
  const auto [top, bottom] = screen_span(area.y, area.height, picture.y, picture.height, kHeight);
  const auto [left, right] = screen_span(area.x, area.width, picture.x, picture.width, kWidth);
  if (bottom <= top || right <= left) return;
  paint(target, shown_page_, {left, top, right - left, bottom - top});
}

// The overlay as it is now drawn over whatever the surface shows.
void WindowFrontEnd::draw_overlay_on(SDL_Surface* target) {
  drawn_ = overlay_.layout({target->w, target->h});
  if (drawn_.empty()) return;
  SDL_Surface* pixels = pixel_surface(target);
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
  draw_overlay({pixels->pixels, pixels->pitch, {pixels->w, pixels->h}}, drawn_, text_pixel_,
               opaque_mask_);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
}

void WindowFrontEnd::paint(SDL_Surface* target, const Display::PageBits& page,
                           const PixelRect& box) {
  SDL_Surface* pixels = staging_ ? staging_.get() : target;
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
  painter_->paint(page, box.y, box.y + box.height, box.x, box.x + box.width, pixels->pixels,
                  pixels->pitch);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
}

}  // namespace

std::unique_ptr<Platform> make_window_platform(BackendContext context) {
  auto front = std::make_unique<WindowFrontEnd>(context.settings, context.title,
                                                context.player.program, context.recording);
  return make_paced_platform(std::move(front), std::move(context));
}

}  // namespace scr
