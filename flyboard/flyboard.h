// FLYBOARD, the demonstration panel: a menu bar, a coastline map with airports, an ownship
// symbol flown with the arrow keys and an instrument panel, animated by page flipping.
// All of the program's state lives here, so tests can drive single steps and look at it.
#pragma once

#include <cstdint>
#include <string>

#include "flyboard/panel_state.h"
#include "services/services.h"
#include "services/types.h"

namespace flyboard {

class Flyboard {
 public:
  explicit Flyboard(scr::Services& services) : s_(services) {}
  Flyboard(const Flyboard&) = delete;
  Flyboard& operator=(const Flyboard&) = delete;

  // The whole program: start-up, then the main loop until quit_step ends it.
  [[noreturn]] void run();

  // Start-up sequence, in order.
  void start_up();
  void prepare_screen();     // clear_screen, mode 3 with page 0 active and shown
  void install_quit_trap();  // F2 ends the program from here on
  void init_menu_state();
  void flash_screen();  // the lit box that shows for an instant
  void build_menu_images();
  void draw_map();
  void place_menu_bar();
  void draw_panel();      // panel lines and texts
  void draw_map_frame();  // map frame and the strip under it
  void copy_to_second_page();
  void start_flight();

  // Main loop.
  [[noreturn]] void main_loop();
  void main_pass();
  [[noreturn]] void quit_step();

  // Map.
  void draw_airport(int16_t x, int16_t y, int16_t size, int16_t rotation, int16_t show_rose,
                    const std::string& name, int16_t show_label);

  // Ownship.
  void frame_step();

  // The program's mark for its icons, on the active page: the ownship symbol seven times its
  // size, heading as at the start, over a stretch of the first coastline with the sea below it
  // lit, filling the square the default window shows as 1024 x 1024 device pixels around the
  // screen's centre (columns 104 to 615, rows 4 to 344).
  void draw_icon_mark();

  // Menu bar and option lists.
  void select_next_menu();
  void select_previous_menu();
  void run_option_list();
  void option_up();
  void option_down();

  // Pages as indices.
  int draw_index() const { return state_.draw_page != 0.0f ? 1 : 0; }
  int shown_index() const { return 1 - draw_index(); }

  PanelState& state() { return state_; }
  const PanelState& state() const { return state_; }

 private:
  void draw_coastline(int lines);
  void draw_rose(int16_t x, int16_t y, int16_t size, int16_t rotation);
  void move_highlight(int16_t from_menu);
  void toggle_highlight(int page, int16_t header_x);
  void move_option_bar(int16_t step);
  void save_background(int page, int16_t centre_x, int16_t centre_y);
  void restore_background(int page);
  void print_readouts();
  void draw_symbol();
  void draw_filled_symbol(scr::Point centre);

  scr::Services& s_;
  PanelState state_;
};

}  // namespace flyboard
