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
#include "platform/common/front_end.h"
#include "platform/common/real_time_map.h"
#include "platform/common/replay.h"
#include "platform/common/rewind_pictures.h"
#include "script/key_history.h"
#include "script/picture_tracker.h"
#include "script/run_view.h"
#include "script/script_player.h"
#include "services/platform.h"

namespace scr {

struct LoopSettings {
  int64_t max_time_us = Platform::kForever;  // the run ends there, status 0
  double speed = 1.0;                        // program seconds per real second at the start
  int64_t start_at_us = 0;  // the script's commands up to here at full speed, then live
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

  FrontEnd& front() { return *front_; }
  double speed() const { return clock_.factor(); }
  bool paused() const { return clock_.paused(); }
  bool fast_forward() const { return fast_forward_; }
  bool rewinding() const { return mode_ == Mode::Rewinding; }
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

  bool look_due(int64_t real_now, int64_t reached) const;
  void look(const Services& services, int64_t real_now, int64_t reached);
  [[noreturn]] void end_now(Services& services, int64_t reached, int64_t stop_at, int64_t real_now);
  int64_t horizon(int64_t target, int64_t stop_at, int64_t real_now) const;
  int64_t play(Services& services, int64_t from, int64_t until, bool wake_on_key);
  int64_t next_due() const;
  int64_t picture_wake(const Display& display, int64_t& real_now);
  void keep_pace(int64_t program_us, int64_t real_now);
  void set_fast_forward(bool on);
  void say_status();

  // Going back (paced_loop_timeline.cpp).
  bool can_go_back() const { return history_ != nullptr && run_ != nullptr; }
  int64_t catch_up(Services& services, int64_t from, int64_t stop_at, bool wake_on_key);
  void go_live(int64_t at_us);
  void start_rewind(int64_t real_now);
  void stop_rewind();
  void show_rewind(int64_t real_now);
  [[noreturn]] void restart(const Restart& restart);
  void step_back();
  void step_forward(int64_t to_us);
  void tell_moment(int64_t real_now, bool now);
  int64_t rewind_view_time(int64_t real_now) const;

  // The end held (ended_hold.cpp).
  void hold_end(Services& services, int64_t at_us);
  void hold_end_of(Services& services, int64_t at_us);

  std::unique_ptr<FrontEnd> front_;
  SnapshotSink& sink_;
  PlayerSettings player_settings_;
  ScriptPlayer player_;
  RealTimeMap clock_;
  int64_t max_time_us_;
  double start_speed_;
  Services* services_ = nullptr;  // while advance runs: where keys go
  int64_t wait_start_us_ = 0;     // where the wait advance is in began
  PictureTracker shown_;
  int64_t last_present_us_;
  bool fast_forward_ = false;
  bool quit_ = false;
  int64_t next_look_real_us_ = 0;
  int64_t next_look_program_us_ = 0;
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
  // Catching up: to this moment, with these keys (none: with the script, at the start).
  int64_t catch_up_to_us_ = 0;
  bool paused_after_catch_up_ = false;
  std::optional<ScriptPlayer> catch_up_player_;
  // Kept keys after the moment gone back to, played at their times until the person types.
  std::vector<StampedKeys> ahead_;
  std::optional<ScriptPlayer> ahead_player_;
  int64_t script_from_us_ = 0;  // the script waits until the run is back where it had got to
  // Rewinding: from where, since when, how fast, and the frame shown.
  int64_t rewind_from_us_ = 0;
  int64_t rewind_real_start_us_ = 0;
  double rewind_rate_ = 2;
  int64_t rewind_index_ = -1;
  Script rewind_keys_;
  RewindPictures rewind_pictures_;
  Display rewind_screen_;
  int64_t rewind_view_start_us_ = 0;
  Display::PageBits rewind_shown_{};  // the picture shown last while rewinding
  int64_t moment_told_real_us_ = INT64_MIN / 2;
};

// The loop for a run of the context's program on `front`.
std::unique_ptr<Platform> make_paced_platform(std::unique_ptr<FrontEnd> front,
                                              BackendContext&& context);

}  // namespace scr
