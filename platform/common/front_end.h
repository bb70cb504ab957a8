// What a real-time backend (a window, a terminal, a web page) provides: a few primitives that the
// shared loop (paced_loop.h) drives. The loop owns everything about time: the script, the real
// clock and its speed, pause and fast-forward, the time limit, when a picture is due and how the
// run ends. A front end only looks at its input, shows pictures, sleeps and sounds tones.
//
// Starting a new backend: copy platform/template/template_platform.cpp, fill in its
// functions, and add a row to the runner's table of backends.
#pragma once

#include <cstdint>
#include <string_view>

#include "recording/picture_tracker.h"
#include "services/display.h"
#include "services/keyboard.h"

namespace scr {

// What the person asks of the run itself; none of it reaches the program.
enum class Control {
  TogglePause,
  SpeedUp,            // twice as fast, up to kMaxSpeed
  SpeedDown,          // half as fast, down to kMinSpeed
  SpeedReset,         // back to the speed the run started with
  FastForwardStart,   // a key held down...
  FastForwardStop,    // ... and let go, or the focus lost
  FastForwardToggle,  // where keys are not seen let go (a terminal): on, and off again
  RewindStart,        // a key held down: the run goes back, pictures shown on the way...
  RewindStop,         // ... and let go: the run goes on from the moment shown
  RewindToggle,       // where keys are not seen let go: on, and off again
  LetGo,              // the key holding either let go (Ctrl), or the focus lost
  ToStart,            // back to program time 0
  Resumed,            // the process was stopped (a terminal's suspend) and goes on: the real
                      // time it stood still is not the run's
  ToggleMute,         // the tone off / on; program time goes on as before
  Hold,               // the front end shows something to read over the picture (its help):
                      // program time stands still, as in a pause...
  Release,            // ... and goes on when it is put away, unless the person had paused
  Quit,               // end the run at once, status 0
  EndProgram,         // Escape in a program that reads no keys: the program's own end, which a
                      // window or a terminal holds as one the program came to itself
};
// Paused, RewindStart and RewindToggle step back one frame, FastForwardStart and
// FastForwardToggle one frame on.

// Where a front end puts what it found when it looked at its input, in the order it came.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void key(Key key) = 0;  // for the program
  virtual void control(Control control) = 0;
  // Show the run at this program time, paused (a timeline dragged to it).
  virtual void seek(int64_t moment_us) = 0;
  // What was shown is gone (exposed, resized, recoloured): the next picture goes whole.
  virtual void picture_lost() = 0;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Microseconds of a monotonic real clock.
  virtual int64_t now_us() = 0;
  // Hands over everything that arrived since the last look, without waiting. `display` shows
  // what the person sees (a screenshot's picture): while rewinding, a picture of the past.
  virtual void look(const Display& display, InputSink& input) = 0;
  // Shows the visible page; `shown` is what the viewer sees now, to be updated by what was sent
  // (shown.take). Returns false when the front end cannot take a picture yet (a terminal that
  // has not read the last one): the loop asks again after the next sleep.
  virtual bool present(const Display& display, PictureTracker& shown) = 0;
  // Sleeps until real time `wake_us`, or less: input arriving, or the front end's own business
  // (output drained), ends the sleep early.
  virtual void sleep_until(int64_t wake_us) = 0;
  // Lets the front end's own event loop run (a browser's, which takes no input and shows nothing
  // until it is given back the thread), while the run hurries without sleeping: at least once a
  // frame of real time.
  virtual void yield() {}
  // A tone of `seconds` of real time; a tone still sounding is finished first. Never blocks.
  virtual void start_tone(double frequency_hz, double seconds) = 0;
  // A pause holds the tone; the tone goes on when the pause ends.
  virtual void hold_tone(bool held) = 0;
  // How the run's time goes when not as usual ("paused", "speed x4", "▶▶ 32 ×"; empty when
  // as usual), to show where the person looks: a title, a status line.
  virtual void show_status(std::string_view status) = 0;
  // A note for the person for a moment (about two seconds), in the words of run_messages.h: a
  // file written, a write that failed, the tone turned off.
  virtual void show_message(std::string_view /*message*/) {}
  // The tone sounding now, and any waiting, stop at once (the tone turned off).
  virtual void cut_tone() {}
  // Where the run stands in program time and the furthest it has been, a few times a second and
  // whenever it jumps, for a front end with a timeline to show.
  virtual void show_moment(int64_t /*at_us*/, int64_t /*furthest_us*/) {}

  // The shortest time between two pictures (a display's refresh, a terminal's pace).
  virtual int64_t frame_interval_us() const = 0;
  // A wait shorter than this is not slept (a browser's timers are that coarse); the program
  // runs ahead of the clock by at most that much until a longer wait evens it out.
  virtual int64_t shortest_sleep_us() const { return 0; }
  // Whether letting go of a key is seen; where it is not, fast-forward is toggled, and any key
  // stops it.
  virtual bool sees_key_release() const { return true; }
};

}  // namespace scr
