#include "services/services.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "services/entry_field.h"
#include "services/number_entry.h"
#include "services/number_format.h"

namespace scr {

namespace {

constexpr double kFramesPerSecond = 60.0;
constexpr double kMicrosPerCount = 500.0;
constexpr double kMicrosPerEmptyRead = 1000.0;
constexpr double kTicksPerSecond = 18.2;

void check_range(bool ok, const char* place) {
  if (!ok) throw IllegalFunctionCall(place);
}

bool valid_trap_key(int n) {
  return n >= 1 && n <= Keyboard::kTrapKeys;
}

}  // namespace

// Opened by every public call. Pending trap handlers run only at the outermost level, before
// the call does anything, so a handler never starts inside a service call; the calls a handler
// makes are outermost calls again and poll in their turn.
class Services::Call {
 public:
  explicit Call(Services& services) : services_(services) {
    if (services_.depth_ == 0 && services_.keyboard_.any_pending()) {
      services_.keyboard_.run_pending_handlers();
    }
    ++services_.depth_;
  }
  ~Call() { --services_.depth_; }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  Services& services_;
};

Services::Services(Platform& platform) : platform_(platform), text_(display_) {}

// --- Display ---

void Services::set_screen(std::optional<int> mode, std::optional<int> colour_switch,
                          std::optional<int> active_page, std::optional<int> visible_page) {
  Call call(*this);
  (void)colour_switch;  // monochrome: nothing to switch
  check_range(!mode || *mode == 3, "set_screen");
  check_range(!active_page || *active_page == 0 || *active_page == 1, "set_screen");
  check_range(!visible_page || *visible_page == 0 || *visible_page == 1, "set_screen");
  const int shown_before = display_.visible_page();
  if (mode) {
    // Selecting the mode starts both pages blank with their text cursors home.
    for (int page = 1; page >= 0; --page) {
      display_.set_pages(page, std::nullopt);
      display_.clear_active();
      text_.clear_active();
    }
    display_.select_mode();
  }
  display_.set_pages(active_page, visible_page);
  // A flip waits for the display's retrace.
  if (display_.visible_page() != shown_before) wait_for_frame();
}

void Services::clear_screen() {
  Call call(*this);
  display_.clear_active();
  text_.clear_active();
}

void Services::set_pixel(Point p, int16_t colour) {
  Call call(*this);
  display_.set_pixel(p, colour);
}

void Services::draw_line(Point a, Point b, int16_t colour, int shape, int16_t style) {
  Call call(*this);
  display_.draw_line(a, b, colour, shape, style);
}

void Services::draw_circle(Point centre, float radius, int16_t colour) {
  Call call(*this);
  display_.draw_circle(centre, radius, colour);
}

void Services::flood_fill(Point start, int16_t paint, int16_t border) {
  Call call(*this);
  display_.flood_fill(start, paint, border);
}

void Services::draw_commands(std::string_view commands, std::initializer_list<int16_t> values) {
  Call call(*this);
  display_.draw_commands(commands, std::span<const int16_t>(values.begin(), values.size()));
}

void Services::capture_image(Point a, Point b, ImageBuffer& buffer) {
  Call call(*this);
  display_.capture_image(a, b, buffer);
}

void Services::place_image(Point top_left, const ImageBuffer& buffer, int action) {
  Call call(*this);
  display_.place_image(top_left, buffer, action);
}

void Services::copy_page(int source, int destination) {
  Call call(*this);
  display_.copy_page(source, destination);
  text_.copy_page(source, destination);
}

// --- Text ---

void Services::locate(int row, int column) {
  Call call(*this);
  text_.locate(row, column);
}

void Services::print_text(std::string_view text, LineEnd end) {
  Call call(*this);
  text_.print_text(text, end);
}

void Services::print_number(int16_t value, LineEnd end) {
  Call call(*this);
  text_.print_text(format_number(value), end);
}

void Services::print_number(float value, LineEnd end) {
  Call call(*this);
  text_.print_text(format_number(value), end);
}

void Services::print_spaces(int n) {
  Call call(*this);
  text_.print_spaces(n);
}

// --- Keyboard and events ---

std::string Services::read_key() {
  Call call(*this);
  if (auto key = keyboard_.take()) return key->text();
  pass_time(kMicrosPerEmptyRead);
  return {};
}

void Services::enable_key_trap(int n) {
  Call call(*this);
  check_range(valid_trap_key(n), "enable_key_trap");
  keyboard_.enable_trap(n);
}

void Services::set_key_handler(int n, std::function<void()> handler) {
  Call call(*this);
  check_range(valid_trap_key(n), "set_key_handler");
  keyboard_.set_handler(n, std::move(handler));
}

float Services::input_value(std::string_view prompt) {
  Call call(*this);
  for (;;) {
    text_.print_text(prompt, LineEnd::Stay);
    text_.print_text("? ", LineEnd::Stay);
    EntryField field(text_);
    for (;;) {
      std::optional<Key> key = keyboard_.take();
      if (!key) {
        wait_for_key();
        continue;
      }
      if (key->is_extended()) continue;  // cursor and function keys do not edit the line
      if (key->ch == ascii::kEnter) break;
      if (key->ch == ascii::kBackspace)
        field.take_back();
      else
        field.type(key->ch);
    }
    field.end();
    if (auto value = parse_number_entry(field.line())) return *value;
    text_.new_line();
    text_.print_text("Redo from start", LineEnd::NewLine);
  }
}

void Services::sound_tone(float frequency_hz, float ticks) {
  Call call(*this);
  check_range(std::isfinite(frequency_hz) && frequency_hz >= 37 && frequency_hz <= 32767,
              "sound_tone");
  check_range(std::isfinite(ticks) && ticks >= 0 && ticks <= 65535, "sound_tone");
  platform_.start_tone(frequency_hz, ticks / kTicksPerSecond);
}

void Services::end_program() {
  Call call(*this);
  platform_.program_ended(now_us_);
  throw ProgramExit{0};
}

void Services::pause(int counts) {
  Call call(*this);
  if (counts > 0) pass_time(counts * kMicrosPerCount);
}

void Services::poll() {
  Call call(*this);
}

// --- Failures ---

void Services::report_failure(const IllegalFunctionCall& failure, std::ostream& err) {
  const std::string message = failure.what();
  const std::string prompt = "Hit any key to return to system";
  err << message << '\n' << prompt << std::endl;
  keyboard_.disable_traps();
  // Show it where the user looks: on the visible page, on a line of its own.
  display_.set_pages(display_.visible_page(), std::nullopt);
  if (text_.column() != 1) text_.new_line();
  text_.print_text(message, LineEnd::NewLine);
  text_.print_text(prompt, LineEnd::NewLine);
  while (!keyboard_.take()) wait_for_key();
}

// --- Program time ---

void Services::pass_time(double duration_us) {
  constexpr double kMax = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
  // Every point where time passes moves the clock on by at least a microsecond, so a run with
  // a time limit always reaches it.
  // NaN counts as too long, so it never reaches a conversion.
  const int64_t step = !(duration_us < kMax) ? static_cast<int64_t>(kMax)
                                             : std::max<int64_t>(1, std::llround(duration_us));
  // Saturates at the end of the clock: a step dropped there would stop time short of any limit.
  constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
  const int64_t target = now_us_ > kEnd - step ? kEnd : now_us_ + step;
  advance(target, false);
}

void Services::wait_for_frame() {
  const double period = 1e6 / kFramesPerSecond;
  const double frame = std::floor(static_cast<double>(now_us_) / period) + 1.0;
  const double boundary = std::ceil(frame * period);
  pass_time(boundary - static_cast<double>(now_us_));
}

void Services::wait_for_key() {
  advance(Platform::kForever, true);
}

void Services::advance(int64_t until_us, bool wake_on_key) {
  try {
    now_us_ = platform_.advance(*this, until_us, wake_on_key);
  } catch (const ProgramExit& exit) {
    // The run ended within the wait: the clock says where, for whoever looks at it afterwards.
    now_us_ = std::max(now_us_, exit.at_us);
    throw;
  }
}

}  // namespace scr
