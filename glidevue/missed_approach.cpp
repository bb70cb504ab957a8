/*
 * Plays the end of an approach: the warning text, the last runway again with a larger marker, then
 * 200 blink cycles of eight phases each. Everything is drawn from the geometry left in state_.
 * final_picture has to come before the blinking, since it sets the marker_radius that each drawing
 * phase reads.
 */
#include "glidevue/glidevue.h"

namespace glidevue {

namespace {
constexpr int16_t kOutlineColour = 15;
constexpr int16_t kRimColour = 7;
}  // namespace

void Glidevue::missed_approach() {
  message_lines();
  final_picture();
  // Whole numbers this small are exact in single precision, so the float counter gives exactly 200
  // cycles and is left at 201.
  for (state_.blink_cycle = 1; state_.blink_cycle <= kBlinkCycles;
       state_.blink_cycle = state_.blink_cycle + 1) {
    blink_cycle();
  }
}

void Glidevue::message_lines() {
  s_.locate(5, 1);
  s_.print_text("  If you can't see the runway by now you have missed the  approach.",
                scr::LineEnd::NewLine);
  s_.locate(6, 1);
  s_.print_text("", scr::LineEnd::NewLine);
  s_.locate(7, 1);
  s_.print_text("                  Go Around!        Go Around!", scr::LineEnd::NewLine);
}

void Glidevue::final_picture() {
  // The last step's runway again, from the values it left; only the marker grows.
  draw_runway(kCurrent);
  // Kept in state_ rather than passed on, because blink_phase takes its radius from there.
  state_.marker_radius = kFinalMarkerRadius;
  marker_circle(state_.marker_radius, kMarkerColour);
  marker_fill(kMarkerColour, kMarkerColour);
  draw_posts(kCurrent);
}

void Glidevue::blink_cycle() {
  for (BlinkPhase phase :
       {BlinkPhase::HoldAsLeft, BlinkPhase::OutlineOn, BlinkPhase::HoldOutlineOn,
        BlinkPhase::OutlineOff, BlinkPhase::HoldOutlineOff, BlinkPhase::OutlineOnRingCut,
        BlinkPhase::HoldRingCut, BlinkPhase::OutlineOffAgain}) {
    blink_phase(phase);
  }
}

void Glidevue::blink_phase(BlinkPhase phase) {
  const float radius = state_.marker_radius;
  switch (phase) {
    case BlinkPhase::HoldAsLeft:
    case BlinkPhase::HoldOutlineOn:
    case BlinkPhase::HoldOutlineOff:
    case BlinkPhase::HoldRingCut:
      // The four holds share this pause, so one cycle waits 4 x 3600 = 14400 counts.
      s_.pause(kBlinkPauseCounts);
      break;
    case BlinkPhase::OutlineOn:
      marker_circle(radius, kMarkerColour);
      marker_fill(kMarkerColour, kMarkerColour);
      break;
    case BlinkPhase::OutlineOff:
      marker_circle(radius, kOutlineColour);
      marker_fill(kErase, kOutlineColour);
      // This circle darkens the outline; it comes last because the fill needs the circle drawn
      // before it as its border.
      marker_circle(radius, kErase);
      break;
    // No phase draws the posts again, so what the ring cuts away is not restored between cycles.
    case BlinkPhase::OutlineOnRingCut:
      marker_circle(radius, kOutlineColour);
      s_.flood_fill(scr::ptf(state_.marker_x, state_.marker_y), kOutlineColour);
      // A wider dark ring than the marker: it cuts through the posts below the disc.
      marker_circle(kBlinkEraseRadius, kErase);
      break;
    case BlinkPhase::OutlineOffAgain:
      marker_circle(radius, kRimColour);
      marker_fill(kErase, kRimColour);
      marker_circle(radius, kErase);
      break;
  }
}

}  // namespace glidevue
