// The drop-down option list of the current menu: drawn on the visible page, a bar moved by
// Page Up and Page Down, closed by Alt+Q, which puts back what the list covered.
#include <cmath>

#include "flyboard/conversions.h"
#include "flyboard/flyboard.h"

namespace flyboard {
namespace {

constexpr int16_t kOutlineColour = 13;
constexpr int kBoxWidth = 144;  // right edge minus left edge
constexpr int16_t kBoxTop = 20, kBoxBottom = 154;
constexpr char kPageUp = 73, kPageDown = 81, kAltQ = 16;
constexpr int kClosingPause = 500;

int16_t bar_top(int16_t option) {
  return static_cast<int16_t>(14 * option + 14);
}

}  // namespace

void Flyboard::run_option_list() {
  const int16_t x = option_list_x[current_menu - 1];
  const scr::Point corner1 = scr::pt(x, kBoxTop);
  const scr::Point corner2 = scr::pt(static_cast<int16_t>(x + kBoxWidth), kBoxBottom);

  s.set_screen(std::nullopt, std::nullopt, shown_index(), shown_index());
  s.capture_image(corner1, corner2, option_list_background);
  s.draw_line(corner1, corner2, scr::kBackground, scr::kFilledBox);
  const int column = round_to_int16(static_cast<float>(x) / 8.0f + 1.0f);
  for (int option = 1; option <= kOptions; ++option) {
    s.locate(2 + option, column);
    s.print_text(option_text[current_menu - 1][option - 1], scr::LineEnd::NewLine);
  }
  s.place_image(corner1, option_box_image, scr::kActionXor);
  s.place_image(scr::pt(x, bar_top(current_option)), option_bar_image, scr::kActionXor);
  s.draw_line(corner1, corner2, kOutlineColour, scr::kBox);

  while (true) {
    last_key = s.read_key();
    if (last_key.size() != 2) continue;
    last_key = last_key.substr(1);
    const char code = last_key[0];
    if (code == kPageUp) option_up();
    if (code == kPageDown) option_down();
    if (code == kAltQ) break;
  }

  s.place_image(corner1, option_list_background, scr::kActionCopy);
  s.sound_tone(1000, 1);
  s.pause(kClosingPause);
  s.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

void Flyboard::option_up() {
  move_option_bar(-1);
}

void Flyboard::option_down() {
  move_option_bar(1);
}

void Flyboard::move_option_bar(int16_t step) {
  const int16_t x = option_list_x[current_menu - 1];
  s.place_image(scr::pt(x, bar_top(current_option)), option_bar_image, scr::kActionXor);
  current_option = static_cast<int16_t>(current_option + step);
  if (current_option < 1) current_option = kOptions;
  if (current_option > kOptions) current_option = 1;
  s.place_image(scr::pt(x, bar_top(current_option)), option_bar_image, scr::kActionXor);
}

}  // namespace flyboard
