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
  s.set_pixel(scr::pt(centre_x, centre_y));
  if (auto rect = saved_rectangle_on_screen(centre_x, centre_y)) {
    s.capture_image(scr::pt(rect->x0, rect->y0), scr::pt(rect->x1, rect->y1),
                    page_background[page]);
  }
}

void Flyboard::restore_background(int page) {
  s.set_pixel(scr::pt(saved_at_x[page], saved_at_y[page]));
  if (auto rect = saved_rectangle_on_screen(saved_at_x[page], saved_at_y[page])) {
    s.place_image(scr::pt(rect->x0, rect->y0), page_background[page], scr::kActionCopy);
  }
}

void Flyboard::start_flight() {
  pos_x = 300;
  pix_x = 300;
  saved_at_x[draw_index()] = 300;
  saved_at_x[shown_index()] = 300;
  pos_y = 200;
  pix_y = 200;
  saved_at_y[draw_index()] = 200;
  saved_at_y[shown_index()] = 200;
  heading = 45;
  turn_rate = 0;
  velocity = 1;
  save_background(shown_index(), pix_x, pix_y);
  s.set_screen(std::nullopt, std::nullopt, draw_index(), draw_index());
  save_background(draw_index(), pix_x, pix_y);
  s.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

// The readouts come after the old background is put back: printed before it, they would be
// overwritten by digits two steps old wherever the symbol had covered the panel.
void Flyboard::print_readouts() {
  s.locate(14, 63);
  s.print_text("HEADING = ", scr::LineEnd::Stay);
  s.print_number(heading, scr::LineEnd::Stay);
  s.locate(15, 63);
  s.print_text("TURNRATE=", scr::LineEnd::Stay);
  s.print_number(turn_rate, scr::LineEnd::Stay);
  s.locate(16, 63);
  s.print_text("VELOCITY=", scr::LineEnd::Stay);
  s.print_number(velocity, scr::LineEnd::Stay);
  s.locate(10, 63);
  s.print_text("VIEW PAGE =", scr::LineEnd::Stay);
  s.print_number(1 - draw_page, scr::LineEnd::NewLine);
}

void Flyboard::frame_step() {
  const int page = draw_index();
  const int other = shown_index();
  restore_background(page);
  print_readouts();
  save_background(page, pix_x, pix_y);
  // A dot at the other page's saved centre; this page's own restore removes it again.
  s.set_pixel(scr::pt(saved_at_x[other], saved_at_y[other]));
  saved_at_x[page] = pix_x;
  saved_at_y[page] = pix_y;

  heading = static_cast<float>(turn_rate) + heading;
  if (heading < 0) heading = heading + 360;
  if (heading > 360) heading = heading - 360;
  // The signs follow the heading in degrees, not the signs of the sine and cosine.
  step_x = std::fabs(scr::pmath::sin(heading * kDegreesToRadians) * velocity);
  if (heading > 180) step_x = -step_x;
  step_y = std::fabs(scr::pmath::cos(heading * kDegreesToRadians) * velocity * kDownFactor);
  if (heading > 270 || heading < 90) step_y = -step_y;
  pos_x = pos_x + step_x;
  pix_x = floor_to_int16(pos_x);
  pos_y = pos_y + step_y;
  pix_y = floor_to_int16(pos_y);
  symbol_angle = round_to_int16(-heading);

  draw_symbol();

  draw_page = 1 - draw_page;
  s.set_screen(std::nullopt, std::nullopt, draw_index(), shown_index());
}

void Flyboard::draw_symbol() {
  s.draw_commands("TA=", {symbol_angle});
  s.draw_commands("S4");
  // The symbol lies inside its saved rectangle; once that is wholly off the screen there is
  // nothing to draw, and the pen is kept from wandering towards the 16-bit limits.
  if (!saved_rectangle_on_screen(pix_x, pix_y)) return;
  s.set_pixel(scr::pt(pix_x, pix_y), scr::kBackground);
  s.draw_commands(kLeftHalf);
  s.set_pixel(scr::pt(pix_x, pix_y), scr::kBackground);
  s.draw_commands(kRightHalf);
  s.flood_fill(scr::pt(pix_x, pix_y), kSymbolColour, kSymbolColour);
}

}  // namespace flyboard
