// The terminal backend.
//   Platform:     the terminal of standard output, locally or at the far end of SSH: pictures of
//                 the cells that changed in sixel graphics, kitty's graphics or text (as the
//                 terminal answers at the start, or --terminal-graphics says), keys read raw from
//                 standard input (or from the terminal itself when a script comes on standard
//                 input).
//   Depends on:   POSIX termios and poll, the shared real-time loop (platform/common/paced_loop.h).
//   Cannot:       show more than a text picture in a terminal without graphics; sound a tone (with
//   --bell each tone rings the bell); see a key let go,
//                 so fast-forward is switched on and off (Ctrl+Right, or any key, stops it).
//   Tested by:    tests/platform_terminal: the key decoder and the frames byte for byte, and the
//                 programs themselves on a pseudo-terminal, their sixels decoded with libsixel,
//                 kitty's images and the text picture read back by the tests' own readers.

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "platform/common/front_end.h"
#include "platform/common/overlay_text.h"
#include "platform/common/paced_loop.h"
#include "platform/common/real_time_map.h"
#include "platform/terminal/kitty_graphics.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_painter.h"
#include "platform/terminal/terminal_session.h"

namespace scr {
namespace {

constexpr int64_t kFrameIntervalUs = 1'000'000 / 30;
// How long the terminal may take to answer the queries at the start.
constexpr int64_t kReplyWaitUs = 500'000;

uint32_t rgb_of(uint32_t argb) {
  return argb & 0xFFFFFFu;
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd(const PlatformSettings& settings, bool bell);

  int64_t now_us() override { return real_now_us(); }
  void look(const Display& display, InputSink& input) override;
  bool present(const Display& display, PictureTracker& shown) override;
  void sleep_until(int64_t wake_us) override;
  void start_tone(double, double) override {
    if (bell_) output_ += '\a';
  }
  void hold_tone(bool) override {}
  void show_status(std::string_view status) override {
    status_ = status;
    // The run's status takes the row from the notes, which have then been read.
    if (!status_.empty() && note_ == Note::Showing) note_ = Note::Done;
    if (!status_.empty()) graphics_note_ = false;
    append_status_row(row_text(), size_.columns, size_.rows, output_);
  }
  int64_t frame_interval_us() const override { return kFrameIntervalUs; }
  bool sees_key_release() const override { return false; }

 private:
  // Whether the note that the picture is shrunk is due on the last row: from the first picture
  // shrunk until the run's status takes the row or the picture is whole again, once a run.
  enum class Note { NotYet, Showing, Done };

  void ask_pixel_size();
  void set_geometry(const TerminalSize& size, InputSink* input);
  void hand_over(TerminalInput& typed, InputSink& input);
  void suspend(InputSink& input);
  void resumed(InputSink& input);
  bool help_takes(const TerminalEvent& event, InputSink& input);
  std::string row_text() const;

  TerminalSession session_;
  KeyDecoder keys_;
  bool bell_;
  Scaling scaling_;
  TerminalGraphics wanted_graphics_;
  TerminalGraphics graphics_ = TerminalGraphics::Sixel;
  std::unique_ptr<TerminalPainter> painter_;

  TerminalInput early_input_;  // keys typed while the size was asked for
  TerminalSize size_;
  TerminalGeometry geometry_;
  bool laid_out_ = false;
  std::string output_;  // what the terminal has not taken yet
  std::string status_;
  Note note_ = Note::NotYet;
  bool graphics_note_ = true;  // how the picture is drawn, until the run's status takes the row
  bool size_asked_ = false;
  // Whether the text area's size in pixels is the terminal's word, not assumed.
  bool pixels_said_ = false;
  std::string keys_help_;
  bool help_shown_ = false;  // F10's keys over the picture, program time held
};

TerminalFrontEnd::TerminalFrontEnd(const PlatformSettings& settings, bool bell)
    : keys_(settings.escape_quits),
      bell_(bell),
      scaling_(settings.scaling),
      wanted_graphics_(settings.terminal_graphics),
      keys_help_(settings.keys_help) {
  size_ = session_.size();
  // Whether the cursor is shown, whether Alt sends Escape (and that it does from now on), the
  // size in pixels where the terminal does not give it, whether it keeps kitty's images, and the
  // device attributes (which say whether it draws sixel), which every terminal answers last.
  output_ += "\x1b[?25$p";
  session_.ask_meta_escape(output_);
  if (size_.pixels.width <= 0 || size_.pixels.height <= 0) ask_pixel_size();
  if (wanted_graphics_ == TerminalGraphics::Auto) output_ += kKittyQuery;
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
  pixels_said_ = size_.pixels.width > 0 && size_.pixels.height > 0;
  early_input_.pixel_size.reset();
  // A terminal that does not say is taken to have shown it, as nearly all do.
  session_.hide_cursor(early_input_.cursor_shown.value_or(true));
  early_input_.cursor_shown.reset();
  // One that does not say is left as it is.
  if (early_input_.meta_sent_escape) session_.meta_escape_was_set(*early_input_.meta_sent_escape);
  early_input_.meta_sent_escape.reset();
  graphics_ = chosen_graphics(wanted_graphics_, early_input_);
  const SixelColours colours{rgb_of(kDarkColour), rgb_of(phosphor_colour(settings.phosphor))};
  painter_ = make_painter(graphics_, {colours, says_true_colour(std::getenv("COLORTERM")),
                                      edits_images(std::getenv("TERM"))});
  session_.set_put_away(painter_->put_away());
  set_geometry(size_, nullptr);
}

std::string TerminalFrontEnd::row_text() const {
  if (!status_.empty()) return status_;
  std::string text;
  if (note_ == Note::Showing) text = kShrunkNote;
  if (graphics_note_) {
    if (!text.empty()) text += "; ";
    text += graphics_note(graphics_, wanted_graphics_);
  }
  return text;
}

void TerminalFrontEnd::ask_pixel_size() {
  output_ += "\x1b[14t";
  size_asked_ = true;
}

void TerminalFrontEnd::set_geometry(const TerminalSize& size, InputSink* input) {
  const TerminalGeometry geometry =
      terminal_geometry(size.columns, size.rows, size.pixels, scaling_);
  const bool shrunk = painter_->shrinks(size);
  if (shrunk && note_ == Note::NotYet) note_ = Note::Showing;
  if (!shrunk && note_ == Note::Showing) note_ = Note::Done;
  if (laid_out_ && geometry == geometry_) return;
  geometry_ = geometry;
  laid_out_ = true;
  // The cells' shape only where the terminal said it.
  TerminalSize told = size;
  if (!pixels_said_) told.pixels = {};
  painter_->lay_out(geometry_, told);
  if (input != nullptr) input->picture_lost();
}

void TerminalFrontEnd::look(const Display&, InputSink& input) {
  if (session_.take_stop_request()) suspend(input);
  if (session_.take_continued()) resumed(input);
  session_.write_some(output_);
  hand_over(early_input_, input);
  const int64_t now = real_now_us();
  TerminalInput typed;
  keys_.feed(session_.read_available(), now, typed);
  // Nothing can be shown or typed any more; the run ends as on SIGHUP.
  if (session_.hung_up()) input.control(Control::Quit);
  keys_.expire(now, typed);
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
      pixels_said_ = true;
    }
    set_geometry(size_, &input);
  }
  // An answer that came after the wait at the start still counts.
  if (typed.cursor_shown) session_.cursor_was_shown(*typed.cursor_shown);
  if (typed.meta_sent_escape) session_.meta_escape_was_set(*typed.meta_sent_escape);
  if (typed.pixel_size && size_asked_) {
    size_.pixels = *typed.pixel_size;
    pixels_said_ = true;
    set_geometry(size_, &input);
  }
  hand_over(typed, input);
}

void TerminalFrontEnd::hand_over(TerminalInput& typed, InputSink& input) {
  for (const TerminalEvent& event : typed.events) {
    if (help_takes(event, input)) continue;
    if (const Key* key = std::get_if<Key>(&event)) {
      input.key(*key);
    } else if (const Control* control = std::get_if<Control>(&event)) {
      input.control(*control);
    } else {
      suspend(input);
    }
  }
  typed.events.clear();
}

// F10 (which no program reads) writes the keys over the picture, program time standing still
// (the loop's Hold), until any key or control but quitting and stopping puts them away; that key
// goes no further, and the picture is drawn whole again.
bool TerminalFrontEnd::help_takes(const TerminalEvent& event, InputSink& input) {
  const Key* key = std::get_if<Key>(&event);
  const Control* control = std::get_if<Control>(&event);
  if (!help_shown_) {
    if (key == nullptr || *key != Key::extended(scan::function_key(10))) return false;
    help_shown_ = true;
    input.control(Control::Hold);
    int row = 1;
    for (const std::string& line : wrapped_lines(keys_help_, std::max(1, size_.columns - 1))) {
      if (row >= size_.rows) break;  // the last row is the status's
      output_ += "\x1b[" + std::to_string(row++) + ";1H\x1b[2K" + line;
    }
    return true;
  }
  if (key == nullptr && (control == nullptr || *control == Control::Quit)) return false;
  help_shown_ = false;
  input.control(Control::Release);
  input.picture_lost();
  return true;
}

void TerminalFrontEnd::suspend(InputSink& input) {
  if (session_.suspend()) resumed(input);
}

// The terminal was the shell's meanwhile: what was still to go out of the last picture is of no
// use any more, and the picture goes again whole.
void TerminalFrontEnd::resumed(InputSink& input) {
  output_.clear();
  input.control(Control::Resumed);
  input.picture_lost();
}

bool TerminalFrontEnd::present(const Display& display, PictureTracker& shown) {
  // A terminal that has not taken the last picture yet gets no new one: frames are dropped
  // rather than queued behind a slow connection.
  session_.write_some(output_);
  if (!output_.empty()) return false;
  const Display::PageBits& bits = display.bits(display.visible_page());
  if (shown.whole()) {
    output_ += "\x1b[2J";
    painter_->whole(bits, output_);
    append_status_row(row_text(), size_.columns, size_.rows, output_);
  } else {
    painter_->changes(shown.shown(), bits, output_);
  }
  shown.take(display);
  session_.set_put_away(painter_->put_away());
  session_.write_some(output_);
  return true;
}

void TerminalFrontEnd::sleep_until(int64_t wake_us) {
  const int64_t now = real_now_us();
  if (auto deadline = keys_.deadline_us()) wake_us = std::min(wake_us, *deadline);
  const int timeout = wait_timeout_ms(now, wake_us);
  if (timeout == 0) return;
  pollfd fds[2] = {{session_.input_fd(), POLLIN, 0}, {session_.output_fd(), POLLOUT, 0}};
  poll(fds, output_.empty() ? 1 : 2, timeout);
}

}  // namespace

std::unique_ptr<Platform> make_terminal_platform(BackendContext context) {
  auto front = std::make_unique<TerminalFrontEnd>(context.settings, context.bell);
  return make_paced_platform(std::move(front), std::move(context));
}

}  // namespace scr
