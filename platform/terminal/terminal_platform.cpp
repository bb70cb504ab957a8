// The terminal platform: sixel pictures and raw keys on the terminal of standard output.
// Needs a terminal that shows sixel graphics (others show nothing of the picture, but keys and
// the run still work); tones are skipped or rung as the bell, as there is no sound device to
// rely on at the far end of an SSH connection.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "platform/common/real_time_map.h"
#include "platform/files/file_sink.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/terminal_keys.h"
#include "script/script_player.h"
#include "services/services.h"

namespace scr {
namespace {

constexpr int64_t kFrameIntervalUs = 1'000'000 / 30;
// How long the terminal may take to answer the queries at the start.
constexpr int64_t kReplyWaitUs = 500'000;

uint32_t rgb_of(uint32_t argb) {
  return argb & 0xFFFFFFu;
}

class TerminalPlatform final : public Platform {
 public:
  TerminalPlatform(const PlatformSettings& settings, Script script, bool bell,
                   std::string_view command);

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double, double) override {
    if (bell_) output_ += '\a';
  }
  void program_ended(int64_t at_us) override { player_.program_ended(at_us); }

 private:
  void take_input(Services& services, int64_t now);
  void deliver(Services& services, TerminalInput& input);
  void ask_pixel_size();
  void set_geometry(const TerminalSize& size);
  bool picture_changed(const Services& services) const;
  void draw(const Services& services, int64_t now);
  void wait(int64_t now, int64_t wake);

  TerminalSession session_;
  KeyDecoder keys_;
  FileSink sink_;  // before the player, which keeps a reference to it
  ScriptPlayer player_;
  bool bell_;
  Scaling scaling_;
  SixelColours colours_;
  int64_t max_time_us_;
  RealTimeMap clock_{0};

  TerminalInput early_input_;  // keys typed while the size was asked for
  TerminalSize size_;
  TerminalGeometry geometry_;
  std::optional<ScaleMap> map_;
  std::string output_;  // the frame the terminal has not taken yet
  Display::PageBits shown_bits_{};
  bool redraw_whole_ = true;
  bool size_asked_ = false;
  int shown_page_ = -1;
  uint64_t shown_version_ = 0;
  int64_t last_frame_us_ = 0;
};

TerminalPlatform::TerminalPlatform(const PlatformSettings& settings, Script script, bool bell,
                                   std::string_view command)
    : keys_(settings.escape_quits),
      player_(std::move(script), sink_, {std::string(command), settings.escape_quits}),
      bell_(bell),
      scaling_(settings.scaling),
      colours_{rgb_of(kDarkColour), rgb_of(phosphor_colour(settings.phosphor))},
      max_time_us_(max_time_us(settings)) {
  size_ = session_.size();
  // Whether the cursor is shown, the size in pixels where the terminal does not give it, and
  // the device attributes, which every terminal answers last.
  output_ += "\x1b[?25$p";
  if (size_.pixels.width <= 0 || size_.pixels.height <= 0) ask_pixel_size();
  output_ += "\x1b[c";
  session_.write_some(output_);
  const int64_t give_up = real_now_us() + kReplyWaitUs;
  for (int64_t now = real_now_us(); now < give_up && !early_input_.attributes_answered;
       now = real_now_us()) {
    pollfd p{session_.input_fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>((give_up - now + 999) / 1000));
    keys_.feed(session_.read_available(), real_now_us(), early_input_);
  }
  if (early_input_.pixel_size && size_asked_) size_.pixels = *early_input_.pixel_size;
  early_input_.pixel_size.reset();
  // A terminal that does not say is taken to have shown it, as nearly all do.
  session_.hide_cursor(early_input_.cursor_shown.value_or(true));
  set_geometry(size_);
  const int64_t start = real_now_us();
  // Program time runs at the --speed factor, as it starts in the window.
  clock_ = RealTimeMap(start, settings.speed);
  // The first frame waits a frame's time, like every other: by then the program has usually
  // drawn its start-up picture, which is then sent whole once rather than in pieces.
  last_frame_us_ = start;
}

void TerminalPlatform::ask_pixel_size() {
  output_ += "\x1b[14t";
  size_asked_ = true;
}

void TerminalPlatform::set_geometry(const TerminalSize& size) {
  const TerminalGeometry geometry =
      terminal_geometry(size.columns, size.rows, size.pixels, scaling_);
  if (map_ && geometry == geometry_) return;
  geometry_ = geometry;
  map_.emplace(geometry_.picture);
  redraw_whole_ = true;
}

int64_t TerminalPlatform::advance(Services& services, int64_t until_us, bool wake_on_key) {
  const int64_t start = services.now_us();
  const int64_t target = std::max(until_us, start);
  const int64_t stop_at = std::min(target, max_time_us_);
  deliver(services, early_input_);
  for (;;) {
    if (stop_requested()) throw ProgramExit{0};
    int64_t now = real_now_us();
    take_input(services, now);
    const int64_t reached_us = std::clamp(clock_.program_time_at(now), start, stop_at);
    player_.run_due(services, reached_us);
    if (wake_on_key && !services.keyboard().empty()) {
      clock_.reached(reached_us, now);
      return reached_us;
    }

    session_.write_some(output_);
    int64_t wake = kForever;
    if (output_.empty() && picture_changed(services)) {
      const int64_t due = last_frame_us_ + kFrameIntervalUs;
      if (due <= now) {
        draw(services, now);
        session_.write_some(output_);
        now = real_now_us();
      } else {
        wake = due;
      }
    }
    if (reached_us >= stop_at) {
      clock_.reached(stop_at, now);
      if (target >= max_time_us_) player_.end_of_run_time(stop_at);
      return target;
    }
    wake = std::min(wake, clock_.real_time_of(stop_at));
    // A key still waiting for room is due again only once the program has read a key.
    const int64_t script_due = player_.next_due_us();
    if (script_due > reached_us && script_due < stop_at) {
      wake = std::min(wake, clock_.real_time_of(script_due));
    }
    if (auto deadline = keys_.deadline_us()) wake = std::min(wake, *deadline);
    wait(now, wake);
  }
}

void TerminalPlatform::take_input(Services& services, int64_t now) {
  TerminalInput input;
  keys_.feed(session_.read_available(), now, input);
  // Nothing can be shown or typed any more; the run ends as on SIGHUP.
  if (session_.hung_up()) throw ProgramExit{0};
  keys_.expire(now, input);
  if (session_.take_resize()) {
    const TerminalSize resized = session_.size();
    // Where the terminal gives no pixel size, its cells keep theirs until it answers the query.
    if (resized.pixels.width <= 0 || resized.pixels.height <= 0) {
      size_ = {resized.columns,
               resized.rows,
               {resized.columns * geometry_.cell.width, resized.rows * geometry_.cell.height}};
      ask_pixel_size();
    } else {
      size_ = resized;
    }
    set_geometry(size_);
  }
  // An answer that came after the wait at the start still says how to leave the cursor.
  if (input.cursor_shown) session_.cursor_was_shown(*input.cursor_shown);
  if (input.pixel_size && size_asked_) {
    size_.pixels = *input.pixel_size;
    set_geometry(size_);
  }
  deliver(services, input);
}

void TerminalPlatform::deliver(Services& services, TerminalInput& input) {
  for (const Key key : input.keys) services.keyboard().press(key);
  input.keys.clear();
  if (input.end_run) throw ProgramExit{0};
}

bool TerminalPlatform::picture_changed(const Services& services) const {
  const Display& display = services.display();
  const int page = display.visible_page();
  return redraw_whole_ || page != shown_page_ || display.version(page) != shown_version_;
}

void TerminalPlatform::draw(const Services& services, int64_t now) {
  const Display& display = services.display();
  const int page = display.visible_page();
  const Display::PageBits& bits = display.bits(page);
  if (redraw_whole_) {
    output_ += "\x1b[2J";
    append_whole_picture(bits, *map_, geometry_, colours_, output_);
    redraw_whole_ = false;
  } else {
    append_cells(bits, *map_, geometry_, changed_cells(shown_bits_, bits, *map_, geometry_.cell),
                 colours_, output_);
  }
  shown_bits_ = bits;
  shown_page_ = page;
  shown_version_ = display.version(page);
  last_frame_us_ = now;
}

void TerminalPlatform::wait(int64_t now, int64_t wake) {
  const int timeout = wait_timeout_ms(now, wake);
  if (timeout == 0) return;
  pollfd fds[2] = {{session_.input_fd(), POLLIN, 0}, {session_.output_fd(), POLLOUT, 0}};
  poll(fds, output_.empty() ? 1 : 2, timeout);
}

}  // namespace

std::unique_ptr<Platform> make_terminal_platform(const PlatformSettings& settings, Script script,
                                                 bool bell, std::string_view command) {
  return std::make_unique<TerminalPlatform>(settings, std::move(script), bell, command);
}

}  // namespace scr
