// What the runner hands a backend to start a run with, and the one way a backend says it cannot
// run here (no display, no terminal). The runner keeps the table of backends.
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/common/demo_run.h"
#include "platform/common/platform_settings.h"
#include "platform/common/replay.h"
#include "recording/observed_platform.h"
#include "recording/run_view.h"
#include "script/key_history.h"
#include "script/script.h"
#include "script/script_player.h"
#include "script/snapshot_sink.h"

namespace scr {

struct BackendContext {
  BackendContext(const PlatformSettings& settings_, Script script_, SnapshotSink& sink_,
                 PlayerSettings player_, std::string_view title_)
      : settings(settings_),
        script(std::move(script_)),
        sink(sink_),
        player(std::move(player_)),
        title(title_) {}

  const PlatformSettings& settings;
  Script script;                         // played against program time
  SnapshotSink& sink;                    // where the script's snap and text go; outlives the run
  PlayerSettings player;                 // the program's command name, whether Escape ends it
  std::string_view title;                // the program's name, for a window's title
  RecordingSwitch* recording = nullptr;  // what a recording key turns on and off, if any
  bool bell = false;                     // a terminal rings its bell for each tone
  // For going back in a run: the keys kept so far (the runner's key recorder fills it) and how
  // to run the program again from its start. A backend without them only goes forward.
  KeyHistory* history = nullptr;
  ProgramRun run;
  RunView* view = nullptr;  // the recordings' view of the run, told of going back
  // A program that ends itself leaves its last picture until a key closes it (ended_hold.h),
  // where the front end keeps a picture; a run the person does not watch ends at once.
  bool hold_end = false;
  // A demo to play until someone takes over (demo_run.h), instead of a script; a backend
  // without the timeline (headless) is never given one.
  std::optional<DemoKeys> demo;
};

// The backend cannot run here; the message says why and what to use instead.
class BackendUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace scr
