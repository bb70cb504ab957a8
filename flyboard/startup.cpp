// The program's spine: start-up sequence, instrument panel, main loop and quitting.
#include <string_view>

#include "flyboard/flyboard.h"
#include "flyboard/map_tables.h"

namespace flyboard {
namespace {

// Capacities in 16-bit words, as the program reserves them.
constexpr std::size_t kHeaderImageWords = 590;
constexpr std::size_t kOptionBoxWords = 5132;
constexpr std::size_t kOptionBarWords = 801;
constexpr std::size_t kPageBackgroundWords = 2001;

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

// Codes of two-character keys after the NUL.
constexpr char kPageUp = 73, kPageDown = 81, kAltQ = 16;
constexpr char kUp = 72, kDown = 80, kRight = 77, kLeft = 75;
constexpr char kEnter = 13;

}  // namespace

Flyboard::Flyboard(scr::Services& services)
    : menu_header_images{scr::ImageBuffer(kHeaderImageWords), scr::ImageBuffer(kHeaderImageWords),
                         scr::ImageBuffer(kHeaderImageWords), scr::ImageBuffer(kHeaderImageWords),
                         scr::ImageBuffer(kHeaderImageWords)},
      menu_highlight_image(kHeaderImageWords),
      option_box_image(kOptionBoxWords),
      option_bar_image(kOptionBarWords),
      option_list_background(kOptionBoxWords),
      page_background{scr::ImageBuffer(kPageBackgroundWords),
                      scr::ImageBuffer(kPageBackgroundWords)},
      table_reader(all_table_lines()),
      s(services) {}

void Flyboard::run() {
  start_up();
  main_loop();
}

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
  s.clear_screen();
  s.set_screen(kGraphicsMode, 0, 0, 0);
}

void Flyboard::install_quit_trap() {
  s.set_key_handler(2, [this] { quit_step(); });
  s.enable_key_trap(2);
}

void Flyboard::init_menu_state() {
  menu_header_x = {0, 96, 192, 288, 384};
  option_list_x = {0, 72, 168, 264, 336};
  current_menu = 1;
  current_option = 1;
}

void Flyboard::flash_screen() {
  s.clear_screen();
  s.set_screen(kGraphicsMode, 0, 0, 0);
  s.set_key_handler(2, [this] { quit_step(); });
  s.draw_line(scr::pt(100, 25), scr::pt(500, 200), 4, scr::kFilledBox);
  s.clear_screen();
  s.clear_screen();
}

void Flyboard::draw_panel() {
  s.draw_line(scr::pt(480, 112), scr::pt(639, 112), 1, scr::kLine);
  s.draw_line(scr::pt(480, 224), scr::pt(639, 224), 1, scr::kLine);
  s.draw_line(scr::pt(480, 336), scr::pt(639, 349), 12, scr::kFilledBox);
  s.draw_line(scr::pt(480, 0), scr::pt(639, 335), 1, scr::kBox);
  for (const PanelText& text : kPanelTexts) {
    s.locate(text.row, text.column);
    s.print_text(text.text, text.end);
  }
}

void Flyboard::draw_map_frame() {
  s.draw_line(scr::pt(0, 21), scr::pt(479, 335), 1, scr::kBox);
  s.draw_line(scr::pt(0, 336), scr::pt(479, 349), 1, scr::kFilledBox);
}

void Flyboard::copy_to_second_page() {
  draw_page = 0;
  s.copy_page(0, 1);
}

void Flyboard::main_loop() {
  while (true) main_pass();
}

void Flyboard::main_pass() {
  last_key = s.read_key();
  if (last_key.size() == 2) {
    last_key = last_key.substr(1);
    const char code = last_key[0];
    if (code == kPageUp) {
      ++current_menu;
      select_next_menu();
      return;
    }
    if (code == kPageDown) {
      --current_menu;
      select_previous_menu();
      return;
    }
    if (code == kAltQ) quit_step();
    if (code == kUp && velocity < 10) {
      velocity = velocity + 1;
      return;
    }
    if (code == kDown && velocity > 1) {
      velocity = velocity - 1;
      return;
    }
    if (code == kRight && turn_rate < 20) {
      ++turn_rate;
      return;
    }
    if (code == kLeft && turn_rate > -20) {
      --turn_rate;
      return;
    }
  }
  // Tested after the cut above, as the key table reads keys: one character either way.
  if (last_key.size() == 1 && last_key[0] == kEnter) {
    run_option_list();
    return;
  }
  frame_step();
}

void Flyboard::quit_step() {
  s.end_program();
}

}  // namespace flyboard
