// The ownship symbol and its flight: the first saved backgrounds and the frame step, which
// draws on the hidden page and then shows it.
#include <cmath>
#include <string_view>

#include "flyboard/conversions.h"
#include "flyboard/flyboard.h"
#include "flyboard/saved_rectangle.h"
#include "services/portable_math.h"

namespace flyboard {
namespace {

constexpr float kDegreesToRadians = 0.01745f;
constexpr float kDownFactor = 0.73f;
constexpr int16_t kSymbolColour = 12;

constexpr std::string_view kLeftHalf =
    "C12;BU12;g1;l3;r3;d1;l1;g1;d2;g1;d1;l8;d5;r8;d2;f1;d3;f1;d3;l3;d3;r4;f1";
constexpr std::string_view kRightHalf =
    "C12;bu12;f1;r3;l3;d1;r1;f1;d2;f1;d1;r8;d5;l8;d2;g1;d3;g1;d3;r3;d3;l4;g1";

}  // namespace

void Flyboard::save_background(int page, int16_t centre_x, int16_t centre_y) {
  s_.set_pixel(scr::pt(centre_x, centre_y));
  if (auto rect = saved_rectangle_on_screen(centre_x, centre_y)) {
    s_.capture_image(scr::pt(rect->x0, rect->y0), scr::pt(rect->x1, rect->y1),
                     state_.page_background[page]);
  }
}

void Flyboard::restore_background(int page) {
  s_.set_pixel(scr::pt(state_.saved_at_x[page], state_.saved_at_y[page]));
  if (auto rect = saved_rectangle_on_screen(state_.saved_at_x[page], state_.saved_at_y[page])) {
    s_.place_image(scr::pt(rect->x0, rect->y0), state_.page_background[page], scr::kActionCopy);
  }
}

void Flyboard::start_flight() {
  state_.pos_x = 300;
  state_.pix_x = 300;
  state_.saved_at_x[draw_index()] = 300;
  state_.saved_at_x[shown_index()] = 300;
  state_.pos_y = 200;
  state_.pix_y = 200;
  state_.saved_at_y[draw_index()] = 200;
  state_.saved_at_y[shown_index()] = 200;
  state_.heading = 45;
  state_.turn_rate = 0;
  state_.velocity = 1;
  save_background(shown_index(), state_.pix_x, state_.pix_y);
  s_.set_screen(std::nullopt, std::nullopt, draw_index(), draw_index());
  save_background(draw_index(), state_.pix_x, state_.pix_y);
  s_.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

// The readouts come after the old background is put back: printed before it, they would be
// overwritten by digits two steps old wherever the symbol had covered the panel.
void Flyboard::print_readouts() {
  s_.locate(14, 63);
  s_.print_text("HEADING = ", scr::LineEnd::Stay);
  s_.print_number(state_.heading, scr::LineEnd::Stay);
  s_.locate(15, 63);
  s_.print_text("TURNRATE=", scr::LineEnd::Stay);
  s_.print_number(state_.turn_rate, scr::LineEnd::Stay);
  s_.locate(16, 63);
  s_.print_text("VELOCITY=", scr::LineEnd::Stay);
  s_.print_number(state_.velocity, scr::LineEnd::Stay);
  s_.locate(10, 63);
  s_.print_text("VIEW PAGE =", scr::LineEnd::Stay);
  s_.print_number(1 - state_.draw_page, scr::LineEnd::NewLine);
}

void Flyboard::frame_step() {
  const int page = draw_index();
  const int other = shown_index();
  restore_background(page);
  print_readouts();
  save_background(page, state_.pix_x, state_.pix_y);
  // A dot at the other page's saved centre; this page's own restore removes it again.
  s_.set_pixel(scr::pt(state_.saved_at_x[other], state_.saved_at_y[other]));
  state_.saved_at_x[page] = state_.pix_x;
  state_.saved_at_y[page] = state_.pix_y;

  state_.heading = static_cast<float>(state_.turn_rate) + state_.heading;
  if (state_.heading < 0) state_.heading = state_.heading + 360;
  if (state_.heading > 360) state_.heading = state_.heading - 360;
  // The signs follow the state_.heading in degrees, not the signs of the sine and cosine.
  state_.step_x = std::fabs(scr::pmath::sin(state_.heading * kDegreesToRadians) * state_.velocity);
  if (state_.heading > 180) state_.step_x = -state_.step_x;
  state_.step_y = std::fabs(scr::pmath::cos(state_.heading * kDegreesToRadians) * state_.velocity *
                            kDownFactor);
  if (state_.heading > 270 || state_.heading < 90) state_.step_y = -state_.step_y;
  state_.pos_x = state_.pos_x + state_.step_x;
  state_.pix_x = floor_to_int16(state_.pos_x);
  state_.pos_y = state_.pos_y + state_.step_y;
  state_.pix_y = floor_to_int16(state_.pos_y);
  state_.symbol_angle = round_to_int16(-state_.heading);

  draw_symbol();

  state_.draw_page = 1 - state_.draw_page;
  s_.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

void Flyboard::draw_symbol() {
  s_.draw_commands("TA=", {state_.symbol_angle});
  s_.draw_commands("S4");
  // The symbol lies inside its saved rectangle; once that is wholly off the screen there is
  // nothing to draw, and the pen is kept from wandering towards the 16-bit limits.
  if (!saved_rectangle_on_screen(state_.pix_x, state_.pix_y)) return;
  draw_filled_symbol(scr::pt(state_.pix_x, state_.pix_y));
}

// Each half from the centre, at the turtle's angle and scale, and the outline filled.
void Flyboard::draw_filled_symbol(scr::Point centre) {
  s_.set_pixel(centre, scr::kBackground);
  s_.draw_commands(kLeftHalf);
  s_.set_pixel(centre, scr::kBackground);
  s_.draw_commands(kRightHalf);
  s_.flood_fill(centre, kSymbolColour, kSymbolColour);
}

}  // namespace flyboard
