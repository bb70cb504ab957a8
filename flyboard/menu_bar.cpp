// The menu bar: the captured header and highlight images, the bar placed at start-up and the
// highlight moved by Page Up and Page Down on both pages.
#include <string>

#include "flyboard/flyboard.h"
#include "flyboard/saved_rectangle.h"

namespace flyboard {
namespace {

constexpr int16_t kHighlightColour = 14;
constexpr int16_t kHeaderOutlineColour = 12;

const scr::Point kHeaderCorner1 = scr::pt(4, 10);
const scr::Point kHeaderCorner2 = scr::pt(99, 30);

std::string header_text(int menu) {
  return "--MENU 0" + std::to_string(menu) + "--";
}

std::string option_label(int menu, int option) {
  return "--- OPTION " + std::to_string(menu) + "." + std::to_string(option) + " ---";
}

}  // namespace

void Flyboard::build_menu_images() {
  s_.draw_line(scr::pt(0, 20), scr::pt(144, 154), kHighlightColour, scr::kFilledBox);
  s_.capture_image(scr::pt(0, 20), scr::pt(144, 154), state_.option_box_image);
  s_.capture_image(scr::pt(0, 20), scr::pt(144, 34), state_.option_bar_image);
  for (int menu = 1; menu <= kMenus; ++menu) {
    for (int option = 1; option <= kOptions; ++option) {
      state_.option_text[menu - 1][option - 1] = option_label(menu, option);
    }
  }
  s_.clear_screen();
  // One outline serves all five headers: each text is printed over the one before.
  s_.draw_line(kHeaderCorner1, kHeaderCorner2, kHeaderOutlineColour, scr::kBox);
  for (int menu = 1; menu <= kMenus; ++menu) {
    s_.locate(2, 2);
    s_.print_text(header_text(menu), scr::LineEnd::NewLine);
    s_.capture_image(kHeaderCorner1, kHeaderCorner2, state_.menu_header_images[menu - 1]);
  }
  s_.clear_screen();
  s_.draw_line(kHeaderCorner1, kHeaderCorner2, kHighlightColour, scr::kFilledBox);
  s_.capture_image(kHeaderCorner1, kHeaderCorner2, state_.menu_highlight_image);
  s_.clear_screen();
}

void Flyboard::place_menu_bar() {
  for (int menu = 1; menu <= kMenus; ++menu) {
    s_.place_image(scr::pt(state_.menu_header_x[menu - 1], 0), state_.menu_header_images[menu - 1],
                   scr::kActionXor);
  }
  s_.place_image(scr::pt(0, 0), state_.menu_highlight_image, scr::kActionXor);
}

void Flyboard::select_next_menu() {
  if (state_.current_menu > kMenus) state_.current_menu = 1;
  move_highlight(state_.current_menu == 1 ? kMenus : static_cast<int16_t>(state_.current_menu - 1));
}

void Flyboard::select_previous_menu() {
  if (state_.current_menu < 1) state_.current_menu = kMenus;
  move_highlight(state_.current_menu == kMenus ? 1 : static_cast<int16_t>(state_.current_menu + 1));
}

// The same two exclusive-or placements on both pages, so the bar looks the same whichever
// page the main loop shows; the visible page never changes meanwhile.
void Flyboard::move_highlight(int16_t from_menu) {
  const int16_t from_x = state_.menu_header_x[from_menu - 1];
  const int16_t to_x = state_.menu_header_x[state_.current_menu - 1];
  toggle_highlight(draw_index(), from_x);
  toggle_highlight(draw_index(), to_x);
  s_.set_screen(std::nullopt, std::nullopt, shown_index(), shown_index());
  toggle_highlight(shown_index(), from_x);
  toggle_highlight(shown_index(), to_x);
  s_.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

// A symbol flying close under the bar has the bar's edge in its saved background: the change
// goes there too, so that putting the background back cannot cut a notch into the highlight.
void Flyboard::toggle_highlight(int page, int16_t header_x) {
  s_.place_image(scr::pt(header_x, 0), state_.menu_highlight_image, scr::kActionXor);
  if (auto rect = saved_rectangle_on_screen(state_.saved_at_x[page], state_.saved_at_y[page])) {
    xor_into_saved(state_.page_background[page], rect->x0, rect->y0, state_.menu_highlight_image,
                   header_x, 0);
  }
}

}  // namespace flyboard
