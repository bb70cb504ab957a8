// Everything FLYBOARD remembers, as the panel keeps it: the last key read, the menus and their
// option lists, the flight and its pages, and how far the map's tables have been read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "flyboard/map_tables.h"
#include "flyboard/table_reader.h"
#include "services/types.h"

namespace flyboard {

inline constexpr int kMenus = 5;
inline constexpr int kOptions = 8;

// Capacities in 16-bit words, as the program reserves them.
inline constexpr std::size_t kHeaderImageWords = 590;
inline constexpr std::size_t kOptionBoxWords = 5132;
inline constexpr std::size_t kOptionBarWords = 801;
inline constexpr std::size_t kPageBackgroundWords = 2001;

struct PanelState {
  // Main loop.
  std::string last_key;

  // Menus.
  int16_t current_menu = 1;
  int16_t current_option = 1;
  std::array<int16_t, kMenus> menu_header_x{};
  std::array<int16_t, kMenus> option_list_x{};
  std::array<std::array<std::string, kOptions>, kMenus> option_text{};
  std::array<scr::ImageBuffer, kMenus> menu_header_images{
      scr::ImageBuffer(kHeaderImageWords), scr::ImageBuffer(kHeaderImageWords),
      scr::ImageBuffer(kHeaderImageWords), scr::ImageBuffer(kHeaderImageWords),
      scr::ImageBuffer(kHeaderImageWords)};
  scr::ImageBuffer menu_highlight_image{kHeaderImageWords};
  scr::ImageBuffer option_box_image{kOptionBoxWords};
  scr::ImageBuffer option_bar_image{kOptionBarWords};
  scr::ImageBuffer option_list_background{kOptionBoxWords};

  // Flight and pages: `draw_page` is kept in single precision, as 0 or 1.
  float draw_page = 0;
  float pos_x = 0, pos_y = 0;
  int16_t pix_x = 0, pix_y = 0;
  float heading = 0;
  int16_t turn_rate = 0;
  float velocity = 0;
  float step_x = 0, step_y = 0;
  int16_t symbol_angle = 0;
  std::array<int16_t, 2> saved_at_x{};
  std::array<int16_t, 2> saved_at_y{};
  std::array<scr::ImageBuffer, 2> page_background{scr::ImageBuffer(kPageBackgroundWords),
                                                  scr::ImageBuffer(kPageBackgroundWords)};

  // The read position through the coastline and airport tables.
  TableReader table_reader{all_table_lines()};
};

}  // namespace flyboard
