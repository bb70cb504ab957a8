// The one real-time loop every front end with a real clock runs on (the window, the terminal, the
// page): program time paced by the real clock, which the person pauses, speeds up, slows down,
// fast-forwards and winds back; the script's commands at their own program times; a picture
// whenever it changed and the front end can take one; the run's end at the exact program time it
// came.
//
// Going back needs no saved state. Rewinding shows pictures of the run from replays of it
// (rewind_pictures.h); where the person lets go, the program's run is ended (RunRestart), the
// runner starts it afresh, and the loop brings it to that moment as fast as the machine allows
// with the keys kept so far; from there it goes on live, playing the kept keys after the moment
// at their times until the person types a key of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/backend.h"
#include "platform/common/demo_run.h"
#include "platform/common/front_end.h"
#include "platform/common/held_rate.h"
#include "platform/common/real_time_map.h"
#include "platform/common/replay.h"
#include "platform/common/rewind_pictures.h"
#include "recording/picture_tracker.h"
#include "recording/run_view.h"
#include "script/key_history.h"
#include "script/key_history_player.h"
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

// What going back in a run needs: the run's keys (which the runner's key recorder keeps) and how
// to run the program again. Without them the run only goes forward.
struct LoopTimeline {
  KeyHistory* history = nullptr;
  ProgramRun run;
  RunView* view = nullptr;  // where recordings of what was shown learn of going back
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
  double speed() const { return clock_.factor(); }
  bool paused() const { return clock_.paused(); }
  bool fast_forward() const { return fast_forward_; }
  bool rewinding() const { return mode_ == Mode::Rewinding; }
  bool muted() const { return muted_; }
  // The furthest program time the run has reached, going back or not.
  int64_t furthest_us() const { return furthest_us_; }

 private:
  enum class Mode {
    Live,        // paced by the real clock
    CatchingUp,  // at full speed, nothing shown, up to a moment
    Rewinding,   // the program stands still while pictures of its past are shown
    Ended,       // the program has ended itself; its last picture is held (ended_hold.h)
  };
  struct Restart {
    int64_t moment_us;
    bool paused;
    bool rewound = false;  // the end of a rewind, whose pictures the view has had
  };

  // InputSink: what the front end found when it looked.
  void key(Key key) override;
  void control(Control control) override;
  void seek(int64_t moment_us) override;
  void picture_lost() override { shown_.forget(); }

  // Fast-forward and catching up run without sleeping: they look at the input every so often
  // and let the front end's own events run meanwhile.
  bool hurrying() const { return fast_forward_ || mode_ == Mode::CatchingUp; }
  bool look_due(int64_t real_now, int64_t reached) const;
  void look(const Display& display, int64_t real_now, int64_t reached);
  void yield_if_due(int64_t real_now);
  void look_while_catching_up(const Display& display, int64_t reached);
  void control_while_catching_up(Control control);
  void show_progress(int64_t real_now, int64_t reached);
  void look_while_replaying(int64_t replay_us);
  const Display& display_shown(const Display& program);
  const Display::PageBits* rewind_picture(int64_t index);
  [[noreturn]] void end_now(Services& services, int64_t reached, int64_t stop_at, int64_t real_now);
  int64_t horizon(int64_t target, int64_t stop_at, int64_t real_now);
  int64_t play(Services& services, int64_t from, int64_t until, bool wake_on_key);
  int64_t next_due() const;
  int64_t picture_wake(const Display& display, int64_t& real_now);
  void keep_pace(int64_t program_us, int64_t real_now);
  void set_fast_forward(bool on);
  int64_t fast_forward_time(int64_t real_now, int64_t reached);
  int64_t fast_forward_wake(int64_t real_now, int64_t reached) const;
  int64_t picture_interval_us() const;
  void leave_out_standing_still(int64_t real_now);
  void say_status();

  // Going back (paced_loop_timeline.cpp).
  bool can_go_back() const { return history_ != nullptr && run_ != nullptr; }
  UnpacedWait catch_up(Services& services, int64_t until_us, bool wake_on_key);
  void go_live(int64_t at_us);
  void kept_keys_played();
  void take_over();
  void start_rewind(int64_t real_now);
  void stop_rewind();
  void show_rewind(int64_t real_now);
  [[noreturn]] void restart(const Restart& restart);
  int64_t unfinished_wait_stamp() const;
  void step_back();
  void step_forward(int64_t to_us);
  void tell_moment(int64_t real_now, bool now);
  int64_t rewind_view_time(int64_t real_now) const;
  int64_t rewind_moment_us() const;
  void note_drawing(const Display& display, int64_t wait_start_us);

  // The end held (ended_hold.cpp).
  void hold_end(Services& services, int64_t at_us);
  void hold_end_of(Services& services, int64_t at_us);
  // The demo (demo_run.cpp).
  void demo_person(bool takes_over);
  void demo_person(Control control);
  void demo_check(int64_t at_us, int64_t real_now);
  int64_t demo_wake() const;
  void demo_on_end(int64_t at_us);
  [[noreturn]] void start_demo_again();

  std::unique_ptr<FrontEnd> front_;
  SnapshotSink& sink_;
  PlayerSettings player_settings_;
  ScriptPlayer player_;
  RealTimeMap clock_;
  int64_t max_time_us_;
  double start_speed_;
  Services* services_ = nullptr;  // while advance runs: where keys go
  int64_t wait_start_us_ = 0;     // where the wait advance is in began
  int64_t wait_stop_us_ = 0;      // and where it ends, unless a key ends it sooner
  PictureTracker shown_;
  int64_t last_present_us_;
  bool fast_forward_ = false;
  HeldRate fast_forward_rate_;
  int64_t fast_forward_from_us_ = 0;    // where it began
  int64_t fast_forward_target_us_ = 0;  // where its rate has taken it
  int64_t fast_forward_goal_us_ = 0;    // where it is going: there, or to the next key typed
  int64_t alive_real_us_ = 0;           // the last look: a longer gap is the process stopped
  bool quit_ = false;
  bool muted_;
  bool held_ = false;  // paused by Control::Hold, not by the person
  int64_t next_look_real_us_ = 0;
  int64_t next_look_program_us_ = 0;
  int64_t next_yield_real_us_ = 0;
  std::string status_;
  std::string ended_note_;
  bool program_ends_ = false;  // the front end ends the program as it would end itself

  // The timeline.
  KeyHistory* history_;
  ProgramRun run_;
  RunView* view_;
  int64_t resume_view_us_ = 0;  // the view's time where the run caught up is seen again
  Mode mode_ = Mode::Live;
  int64_t at_us_ = 0;        // where the program stands while advance looks at the input
  int64_t furthest_us_ = 0;  // the furthest it has ever been
  std::optional<Restart> pending_restart_;
  int64_t step_until_us_ = -1;  // paused: program time still to pass (a step, a seek forward)
  // Where the program last drew on what is shown (a wait's start), the page and its version then.
  struct LastDrawing {
    int page = -1;
    uint64_t version = 0;
    int64_t at_us = 0;
  } drawn_;
  // Catching up: to this moment, with the history's keys (none: with the script, at the start).
  int64_t catch_up_to_us_ = 0;
  bool paused_after_catch_up_ = false;
  int64_t progress_told_real_us_ = 0;         // the progress is told a few times a second
  std::vector<Key> typed_while_catching_up_;  // for the program once it is there
  // After going back, the history's keys from the start: up to the moment as the run catches
  // up, then the kept keys after it at their times, until they are played or the person types.
  std::optional<KeyHistoryPlayer> kept_player_;
  int64_t script_from_us_ = 0;  // the script waits until the run is back where it had got to
  // Rewinding: from where, since when, how fast, and the frame shown.
  int64_t rewind_from_us_ = 0;
  int64_t rewind_real_start_us_ = 0;
  HeldRate rewind_rate_;
  int64_t rewind_index_ = -1;
  int64_t replay_next_look_us_ = 0;  // in the replay's own program time
  Script rewind_keys_;
  RewindPictures rewind_pictures_;
  Display rewind_screen_;
  int64_t rewind_view_start_us_ = 0;
  Display::PageBits rewind_shown_{};  // the picture shown last while rewinding
  Display shown_screen_;              // while not live: the picture shown, for a screenshot
  int64_t moment_told_real_us_ = INT64_MIN / 2;
  std::optional<DemoState> demo_;
};

// The loop for a run of the context's program on `front`.
std::unique_ptr<Platform> make_paced_platform(std::unique_ptr<FrontEnd> front,
                                              BackendContext&& context);

}  // namespace scr
