// The drop-down option list of the current menu: drawn on the visible page, a bar moved by
// Page Up and Page Down, closed by Alt+Q, which puts back what the list covered.
#include <cmath>

#include "flyboard/conversions.h"
#include "flyboard/flyboard.h"

namespace flyboard {
namespace {

constexpr int16_t kOutlineColour = 13;
// The corners are inclusive, so the box is 145 pixels wide, the same as the box and bar images
// placed on it.
constexpr int kBoxWidth = 144;  // right edge minus left edge
constexpr int16_t kBoxTop = 20, kBoxBottom = 154;
constexpr int kClosingPause = 500;

// Option 1 gives 28 and option 8 gives 126, in step with the 14-pixel text rows from row 3 on.
int16_t bar_top(int16_t option) {
  return static_cast<int16_t>(14 * option + 14);
}

}  // namespace

// Runs its own key loop, so no frame step happens and the flight stands still until the list
// closes. The chosen option is kept for the next opening.
void Flyboard::run_option_list() {
  const int16_t x = state_.option_list_x[state_.current_menu - 1];
  const scr::Point corner1 = scr::pt(x, kBoxTop);
  const scr::Point corner2 = scr::pt(static_cast<int16_t>(x + kBoxWidth), kBoxBottom);

  s_.set_screen(std::nullopt, std::nullopt, shown_index(), shown_index());
  // Must be captured before the box is drawn, since closing the list copies this image back.
  s_.capture_image(corner1, corner2, state_.option_list_background);
  s_.draw_line(corner1, corner2, scr::kBackground, scr::kFilledBox);
  // Text columns are 8 pixels wide and count from 1: x = 72 gives column 10.
  const int column = round_to_int16(static_cast<float>(x) / 8.0f + 1.0f);
  for (int option = 1; option <= kOptions; ++option) {
    s_.locate(2 + option, column);
    s_.print_text(state_.option_text[state_.current_menu - 1][option - 1], scr::LineEnd::NewLine);
  }
  // The filled box inverts the printed text; the bar, placed over it with a second exclusive or,
  // cancels that on the chosen row and so marks it.
  s_.place_image(corner1, state_.option_box_image, scr::kActionXor);
  s_.place_image(scr::pt(x, bar_top(state_.current_option)), state_.option_bar_image,
                 scr::kActionXor);
  s_.draw_line(corner1, corner2, kOutlineColour, scr::kBox);

  while (true) {
    state_.last_key = s_.read_key();
    if (state_.last_key.size() != 2) continue;
    state_.last_key = state_.last_key.substr(1);
    const auto code = static_cast<uint8_t>(state_.last_key[0]);
    if (code == scr::scan::kPageUp) option_up();
    if (code == scr::scan::kPageDown) option_down();
    if (code == scr::scan::kAltQ) break;
  }

  s_.place_image(corner1, state_.option_list_background, scr::kActionCopy);
  s_.sound_tone(1000, 1);
  s_.pause(kClosingPause);
  // Drawing goes back to the hidden page, where the next frame step expects it.
  s_.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

void Flyboard::option_up() {
  move_option_bar(-1);
}

void Flyboard::option_down() {
  move_option_bar(1);
}

// Relies on the bar standing at the current option: the first exclusive or takes it away there,
// the second sets it at the new row. Stepping past an end wraps: 0 becomes 8 and 9 becomes 1.
void Flyboard::move_option_bar(int16_t step) {
  const int16_t x = state_.option_list_x[state_.current_menu - 1];
  s_.place_image(scr::pt(x, bar_top(state_.current_option)), state_.option_bar_image,
                 scr::kActionXor);
  state_.current_option = static_cast<int16_t>(state_.current_option + step);
  if (state_.current_option < 1) state_.current_option = kOptions;
  if (state_.current_option > kOptions) state_.current_option = 1;
  s_.place_image(scr::pt(x, bar_top(state_.current_option)), state_.option_bar_image,
                 scr::kActionXor);
}

}  // namespace flyboard
