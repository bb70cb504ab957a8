// The one real-time loop every front end with a real clock runs on (the window, the terminal, the
// page): program time paced by the real clock, which the person pauses, speeds up, slows down,
// fast-forwards and winds back; the script's commands at their own program times; a picture
// whenever it changed and the front end can take one; the run's end at the exact program time it
// came.
//
// Its states and what moves it between them are in loop_state.h, with the diagram; `change` is
// the one place the state changes, and what entering or leaving a state does is there too. The
// pieces each keep one job:
//   LoopPacer     (loop_pacer.h)     the clock, its speed, the pause, a step, fast-forward's rate;
//   RunTimeline   (run_timeline.h)   the keys past and ahead, going back, catching up;
//   RewindShow    (rewind_show.h)    the pictures of the past while rewinding;
//   LookSchedule  (look_schedule.h)  when to look at the input while hurrying.
// The loop's own files: paced_loop.cpp (a program's wait, the state changes), paced_loop_input.cpp
// (what the person asks for), paced_loop_hurry.cpp (looking while hurrying),
// paced_loop_going_back.cpp (rewinding and going back), ended_hold.cpp (the end held), demo_run.cpp
// (the demo).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/backend.h"
#include "platform/common/demo_run.h"
#include "platform/common/front_end.h"
#include "platform/common/look_schedule.h"
#include "platform/common/loop_pacer.h"
#include "platform/common/loop_state.h"
#include "platform/common/rewind_show.h"
#include "platform/common/run_timeline.h"
#include "recording/picture_tracker.h"
#include "script/script_player.h"
#include "script/unpaced_wait.h"
#include "services/platform.h"

namespace scr {

struct LoopSettings {
  int64_t max_time_us = Platform::kForever;  // the run ends there, status 0
  double speed = 1.0;                        // program seconds per real second at the start
  int64_t start_at_us = 0;  // the script's commands up to here at full speed, then live
  bool muted = false;       // no tone until the person turns it on
};

class PacedLoop final : public Platform, private InputSink {
 public:
  // The sink must outlive the loop.
  PacedLoop(std::unique_ptr<FrontEnd> front, Script script, SnapshotSink& sink,
            PlayerSettings player, LoopSettings settings, LoopTimeline timeline = {});

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override;
  void program_ended(int64_t at_us) override;
  // When the program ends itself, its last picture stays with `note` (ended_hold.h) until a key
  // closes it; without a note the run ends at once.
  void hold_end_with(std::string note) { ended_note_ = std::move(note); }
  // Plays `keys` from the start until someone takes over, and again (demo_run.h); the run has no
  // script of its own. `idle_us`: real time without the person before the demo starts again.
  void play_demo(DemoKeys keys, int64_t idle_us);

  FrontEnd& front() { return *front_; }
  LoopState state() const { return state_; }
  double speed() const { return pacer_.factor(); }
  bool paused() const { return is_paused(state_); }
  bool fast_forward() const { return state_ == LoopState::FastForward; }
  bool rewinding() const { return state_ == LoopState::Rewinding; }
  bool muted() const { return muted_; }
  // The furthest program time the run has reached, going back or not.
  int64_t furthest_us() const { return timeline_.furthest_us(); }

 private:
  // A wait of the program's, as advance was asked for it.
  struct Wait {
    int64_t target;   // where it ends unless a key ends it sooner
    int64_t stop_at;  // where the run may go in it: the target, or the time limit
    bool wake_on_key;
    int64_t reached;  // where it has got to
  };
  // How the person asked the run to end.
  enum class Ending { None, Quit, EndProgram };

  // The one place the state changes (paced_loop.cpp).
  void change(LoopEvent event);
  void enter(LoopState state, LoopState from);

  // One turn of the loop in a wait: a look, then what the state does; the wait's result once
  // it is over.
  std::optional<int64_t> turn(Services& services, Wait& wait);
  std::optional<int64_t> run_on(Services& services, Wait& wait, int64_t& real_now);
  std::optional<int64_t> run_catching_up(Services& services, Wait& wait);
  void sleep_for(int64_t wake, int64_t real_now);
  int64_t run_wake(const Wait& wait, int64_t real_now) const;
  [[noreturn]] void end_now(Services& services, const Wait& wait, int64_t real_now);
  int64_t horizon(const Wait& wait, int64_t real_now);
  int64_t play(Services& services, int64_t from, int64_t until, bool wake_on_key);
  int64_t next_due() const { return timeline_.next_due(player_); }
  int64_t picture_wake(const Display& display, int64_t& real_now);
  int64_t picture_interval_us() const;
  void say_status();
  void tell_moment(int64_t real_now, bool now);

  // InputSink: what the person asks for (paced_loop_input.cpp).
  void key(Key key) override;
  void control(Control control) override;
  void seek(int64_t moment_us) override;
  void picture_lost() override { shown_.forget(); }
  // Paused, or ended where a step reached the program's end: the arrows step from there.
  bool stands_paused() const {
    return paused() || (state_ == LoopState::Ended && pacer_.clock().paused());
  }
  void control_while_catching_up(Control control);
  void let_go_where_releases_are_unseen(Control control);
  void toggle_pause();
  void hold(bool on);
  void fast_forward_pressed(Control control);
  void rewind_pressed(Control control);
  void let_go();
  void step_forward(int64_t to_us);
  void toggle_mute();

  // Hurrying without sleeping (paced_loop_hurry.cpp).
  bool hurrying() const {
    return state_ == LoopState::FastForward || state_ == LoopState::CatchingUp;
  }
  void look(const Display& display, int64_t real_now, int64_t reached);
  void look_at_input(const Display& display, InputSink& input, int64_t real_now);
  void yield_if_due(int64_t real_now);
  void look_while_catching_up(const Display& display, int64_t reached);
  void show_progress(int64_t real_now, int64_t reached);
  void look_while_replaying(int64_t replay_us);
  const Display& display_shown(const Display& program);
  void leave_out_standing_still(int64_t real_now);
  bool ending() const { return ending_ != Ending::None || stop_requested(); }

  // Going back (paced_loop_going_back.cpp).
  UnpacedWait catch_up(Services& services, int64_t until_us, bool wake_on_key);
  void go_live(int64_t at_us);
  void start_rewind();
  void stop_rewind(bool paused_after);
  void show_rewind(int64_t real_now);
  [[noreturn]] void go_back();
  int64_t unfinished_wait_stamp() const;
  void step_back();

  // The end held (ended_hold.cpp).
  void hold_end(Services& services, int64_t at_us);
  void hold_end_of(Services& services, int64_t at_us);
  bool held_turn(Services& services);
  // The demo (demo_run.cpp).
  void demo_person(bool takes_over);
  void demo_person(Control control);
  void demo_check(int64_t at_us, int64_t real_now);
  int64_t demo_wake() const;
  void demo_on_end(int64_t at_us);
  [[noreturn]] void start_demo_again();

  std::unique_ptr<FrontEnd> front_;
  ScriptPlayer player_;
  int64_t max_time_us_;
  LoopState state_ = LoopState::Live;
  LoopPacer pacer_;
  RunTimeline timeline_;
  RewindShow rewind_;
  LookSchedule looks_;            // while fast-forwarding or catching up
  LookSchedule replay_looks_;     // in a rewind's replay, in its own program time
  Services* services_ = nullptr;  // while advance runs: where keys go
  int64_t wait_start_us_ = 0;     // where the wait advance is in began
  int64_t wait_stop_us_ = 0;      // and where it ends, unless a key ends it sooner
  int64_t at_us_ = 0;             // where the program stands while advance looks at the input
  PictureTracker shown_;
  int64_t last_present_us_;
  Display shown_screen_;       // while not live: the picture shown, for a screenshot
  int64_t alive_real_us_ = 0;  // the last look: a longer gap is the process stopped
  int64_t next_yield_real_us_ = 0;
  int64_t progress_told_real_us_ = 0;  // the progress of catching up is told a few times a second
  int64_t moment_told_real_us_ = INT64_MIN / 2;
  Ending ending_ = Ending::None;
  bool muted_;
  std::string status_;
  std::string ended_note_;
  std::optional<DemoState> demo_;
};

// The loop for a run of the context's program on `front`.
std::unique_ptr<Platform> make_paced_platform(std::unique_ptr<FrontEnd> front,
                                              BackendContext&& context);

}  // namespace scr
