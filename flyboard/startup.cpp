// The program's spine: start-up sequence, instrument panel, main loop and quitting.
#include <string_view>

#include "flyboard/flyboard.h"

namespace flyboard {
namespace {

constexpr int kGraphicsMode = 3;

struct PanelText {
  int row, column;
  std::string_view text;
  scr::LineEnd end;
};

constexpr PanelText kPanelTexts[] = {
    {18, 63, "PG U/D   MENU BAR", scr::LineEnd::Stay},
    {19, 63, "CRS L/R  TURN L/R", scr::LineEnd::Stay},
    {20, 63, "CRS U/D  VELOCITY", scr::LineEnd::Stay},
    {21, 63, "ENTER    SELECT ", scr::LineEnd::NewLine},
    {23, 63, "ALT Q    QUIT", scr::LineEnd::Stay},
    {4, 63, "    PUT ANY   ", scr::LineEnd::Stay},
    {5, 63, "INSTRUMENT HERE", scr::LineEnd::Stay},
    {7, 63, " <F2> TO QUIT ", scr::LineEnd::Stay},
};

}  // namespace

void Flyboard::run() {
  start_up();
  main_loop();
}

// The order matters: building the menu images clears the screen, so it comes before the map. The
// page copy waits until map, bar and panel are drawn, and the flight starts last because it saves
// the background under the symbol on both pages.
void Flyboard::start_up() {
  prepare_screen();
  install_quit_trap();
  init_menu_state();
  flash_screen();
  build_menu_images();
  draw_map();
  place_menu_bar();
  draw_panel();
  draw_map_frame();
  copy_to_second_page();
  start_flight();
}

void Flyboard::prepare_screen() {
  s_.clear_screen();
  s_.set_screen(kGraphicsMode, 0, 0, 0);
}

void Flyboard::install_quit_trap() {
  // The handler holds `this`, so this object must stay alive for as long as the trap can fire.
  s_.set_key_handler(2, [this] { quit_step(); });
  s_.enable_key_trap(2);
}

void Flyboard::init_menu_state() {
  // Headers are 96 pixels wide, so five side by side fill x = 0 to 479, the width of the map.
  state_.menu_header_x = {0, 96, 192, 288, 384};
  // The middle three lists are centred under their headers; the first and last are shifted
  // inwards, the last ending at 336 + 144 = 480. Multiples of 8 keep the text on whole columns.
  state_.option_list_x = {0, 72, 168, 264, 336};
  state_.current_menu = 1;
  state_.current_option = 1;
}

void Flyboard::flash_screen() {
  s_.clear_screen();
  s_.set_screen(kGraphicsMode, 0, 0, 0);
  s_.set_key_handler(2, [this] { quit_step(); });
  s_.draw_line(scr::pt(100, 25), scr::pt(500, 200), 4, scr::kFilledBox);
  s_.clear_screen();
  s_.clear_screen();
}

void Flyboard::draw_panel() {
  s_.draw_line(scr::pt(480, 112), scr::pt(639, 112), 1, scr::kLine);
  s_.draw_line(scr::pt(480, 224), scr::pt(639, 224), 1, scr::kLine);
  s_.draw_line(scr::pt(480, 336), scr::pt(639, 349), 12, scr::kFilledBox);
  s_.draw_line(scr::pt(480, 0), scr::pt(639, 335), 1, scr::kBox);
  for (const PanelText& text : kPanelTexts) {
    s_.locate(text.row, text.column);
    s_.print_text(text.text, text.end);
  }
}

void Flyboard::draw_map_frame() {
  // Repaints the frame in the water colour. This has to follow the fills in draw_map(), which need
  // the coast colour as their border.
  s_.draw_line(scr::pt(0, 21), scr::pt(479, 335), 1, scr::kBox);
  s_.draw_line(scr::pt(0, 336), scr::pt(479, 349), 1, scr::kFilledBox);
}

void Flyboard::copy_to_second_page() {
  state_.draw_page = 0;
  // Start-up has drawn on page 0 alone; from here both pages hold the same picture and the frame
  // steps take turns on them.
  s_.copy_page(0, 1);
}

void Flyboard::main_loop() {
  while (true) main_pass();
}

// Each pass either acts on a key or advances the flight by one frame, so a handled key delays the
// flight by one pass.
void Flyboard::main_pass() {
  state_.last_key = s_.read_key();
  if (state_.last_key.size() == 2) {
    state_.last_key = state_.last_key.substr(1);
    // The code of a two-character key, after the NUL.
    const auto code = static_cast<uint8_t>(state_.last_key[0]);
    if (code == scr::scan::kPageUp) {
      // Stepped before the call, which wraps it and works out the old header from the new one:
      // from menu 5 this gives 6, then 1.
      ++state_.current_menu;
      select_next_menu();
      return;
    }
    if (code == scr::scan::kPageDown) {
      --state_.current_menu;
      select_previous_menu();
      return;
    }
    if (code == scr::scan::kAltQ) quit_step();
    // Velocity stays within 1 to 10. At a limit the test fails and the pass goes on to a frame
    // step instead of returning.
    if (code == scr::scan::kUp && state_.velocity < 10) {
      state_.velocity = state_.velocity + 1;
      return;
    }
    if (code == scr::scan::kDown && state_.velocity > 1) {
      state_.velocity = state_.velocity - 1;
      return;
    }
    // The turn rate is in degrees a frame; staying within 20 either way lets frame_step() bring
    // the heading back into range with a single correction of 360.
    if (code == scr::scan::kRight && state_.turn_rate < 20) {
      ++state_.turn_rate;
      return;
    }
    if (code == scr::scan::kLeft && state_.turn_rate > -20) {
      --state_.turn_rate;
      return;
    }
  }
  // Tested after the cut above, as the key table reads keys: one character either way.
  if (state_.last_key.size() == 1 &&
      static_cast<uint8_t>(state_.last_key[0]) == scr::ascii::kEnter) {
    run_option_list();
    return;
  }
  frame_step();
}

void Flyboard::quit_step() {
  s_.end_program();
}

}  // namespace flyboard
