// The one real-time loop every front end with a real clock runs on (the window, the terminal, the
// page): program time paced by the real clock, which the person pauses, speeds up, slows down and
// fast-forwards; the script's commands at their own program times; a picture whenever it changed
// and the front end can take one; the run's end at the exact program time it came.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/backend.h"
#include "platform/common/front_end.h"
#include "platform/common/real_time_map.h"
#include "script/picture_tracker.h"
#include "script/script_player.h"
#include "services/platform.h"

namespace scr {

struct LoopSettings {
  int64_t max_time_us = Platform::kForever;  // the run ends there, status 0
  double speed = 1.0;                        // program seconds per real second at the start
};

class PacedLoop final : public Platform, private InputSink {
 public:
  // The sink must outlive the loop.
  PacedLoop(std::unique_ptr<FrontEnd> front, Script script, SnapshotSink& sink,
            PlayerSettings player, LoopSettings settings);

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override;
  void start_tone(double frequency_hz, double seconds) override;

  FrontEnd& front() { return *front_; }
  double speed() const { return clock_.factor(); }
  bool paused() const { return clock_.paused(); }
  bool fast_forward() const { return fast_forward_; }

 private:
  // InputSink: what the front end found when it looked.
  void key(Key key) override;
  void control(Control control) override;
  void picture_lost() override { shown_.forget(); }

  [[noreturn]] void end_now(Services& services, int64_t reached, int64_t stop_at, int64_t real_now);
  bool look_due(int64_t real_now, int64_t reached) const;
  void look(const Services& services, int64_t real_now, int64_t reached);
  int64_t horizon(int64_t target, int64_t stop_at, int64_t real_now) const;
  int64_t picture_wake(const Display& display, int64_t& real_now);
  void keep_pace(int64_t program_us, int64_t real_now);
  void set_fast_forward(bool on);
  void say_status();

  std::unique_ptr<FrontEnd> front_;
  ScriptPlayer player_;
  RealTimeMap clock_;
  int64_t max_time_us_;
  double start_speed_;
  Services* services_ = nullptr;  // while advance runs: where keys go
  PictureTracker shown_;
  int64_t last_present_us_;
  bool fast_forward_ = false;
  bool quit_ = false;
  int64_t next_look_real_us_ = 0;
  int64_t next_look_program_us_ = 0;
  std::string status_;
};

// The loop for a run of the context's program on `front`.
std::unique_ptr<Platform> make_paced_platform(std::unique_ptr<FrontEnd> front,
                                              BackendContext&& context);

}  // namespace scr
