// GLIDEVUE, the approach display: a runway in simple perspective widens and moves down the
// screen while a side marker grows beside it, with miles to go, airspeed and altitude; then a
// missed-approach warning with a blinking marker, and the approach again, for ever.
#pragma once

#include <cstdint>

#include "glidevue/approach_state.h"
#include "glidevue/next_random.h"
#include "services/services.h"

namespace glidevue {

// Colours both the approach and the missed approach draw with.
constexpr int16_t kMarkerColour = 2;
constexpr int16_t kErase = 0;
constexpr int16_t kCurrent = scr::kForeground;

// The eight phases of one blink cycle, in the order they run, named for what the marker shows.
// Each dark fill starts on a lit pixel, which on this screen is its border, so the disc stays
// lit and only its outline blinks.
enum class BlinkPhase {
  HoldAsLeft,  // a pause: the marker as the cycle before (or the final picture) left it
  OutlineOn,
  HoldOutlineOn,
  OutlineOff,
  HoldOutlineOff,
  OutlineOnRingCut,  // and a dark ring wider than the marker cuts the posts below the disc
  HoldRingCut,
  OutlineOffAgain,
};

class Glidevue {
 public:
  static constexpr int kBlinkPauseCounts = 3600;
  static constexpr float kBlinkCycles = 200;
  static constexpr float kFinalMarkerRadius = 5;
  static constexpr float kBlinkEraseRadius = 15;

  explicit Glidevue(scr::Services& services) : s_(services) {}

  // The whole program; returns only by the services ending the run.
  [[noreturn]] void run();

  // The program's steps, public so that tests can run them one at a time.
  void program_start();
  void approach_start();
  void approach_loop();
  void approach_step();
  void missed_approach();
  void message_lines();
  void final_picture();
  void blink_cycle();
  void blink_phase(BlinkPhase phase);

  // The program's mark for its icons, on the active page: the runway in perspective below the
  // horizon and the side marker beside it, drawn bold by the approach's own routines, filling
  // the square the default window shows as 1024 x 1024 device pixels around the screen's centre
  // (columns 104 to 615, rows 4 to 344).
  void draw_icon_mark();

  ApproachState& state() { return state_; }
  const ApproachState& state() const { return state_; }
  const NextRandom& random() const { return random_; }

 private:
  void draw_runway(int16_t colour);
  void draw_posts(int16_t colour);
  void marker_circle(float radius, int16_t colour);
  void marker_fill(int16_t paint, int16_t border);
  void print_readouts();
  void step_pause();

  scr::Services& s_;
  ApproachState state_;
  NextRandom random_;
};

}  // namespace glidevue
