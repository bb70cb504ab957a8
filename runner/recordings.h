// The recordings the command line asks for (--record, --record-keys) and the one Shift+F12 makes
// in the window, set up around whichever platform runs the program, and finished however the
// run ends: by its own end, a signal (through the stop flag) or exit() called in the middle of
// it (Xlib's handler for a lost display does that), through an atexit hook.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/gif_recording.h"
#include "platform/files/output_file.h"
#include "platform/files/pending_file.h"
#include "platform/files/shortcut_recording.h"
#include "recording/key_recorder.h"
#include "recording/observed_platform.h"
#include "recording/run_view.h"
#include "runner/options.h"
#include "runner/runner.h"
#include "script/key_history.h"
#include "script/script.h"

namespace scr {

class RunRecordings {
 public:
  RunRecordings() = default;
  ~RunRecordings();
  RunRecordings(const RunRecordings&) = delete;
  RunRecordings& operator=(const RunRecordings&) = delete;

  // Opens the files the options name without changing them, and makes sure no two outputs of
  // the run (the recordings, the files `script` writes) are one file. Returns false, having said
  // why on standard error: the run must not start. `script_name` names the script in messages.
  bool open(const Options& options, const std::string& command, const Script& script,
            const std::string& script_name);
  // The run can start, its platform is there: starts the recording, into new files that take
  // the names once the run is over and they are complete (the names keep what they held until
  // then). Returns false, having said why and discarded the files, when that fails.
  bool start();
  // The run never started: removes only the files made for it.
  void discard();

  // For the window: the switch its key turns.
  RecordingSwitch* shortcut() { return shortcut_.get(); }
  // The keys the program saw, kept whether or not they are recorded to a file: going back in a
  // run replays them.
  KeyHistory* history() { return &history_; }

  // Runs `body` on `platform` with the recordings watching, the program started afresh each
  // time the platform goes back in the run, then completes every file; what they say goes to
  // `messages`. Returns the status to exit with (2 when a recording could not be completed).
  // The recordings of the screen see the run as `view` (if any) says it was seen.
  int run(Platform& platform, const ProgramBody& body, std::ostream& messages,
          RunView* view = nullptr);

 private:
  // Each fresh start of the program: the key recorder watches its services; the rest watch the
  // whole run, from the first start on.
  void attach(ObservedPlatform& platform, Services& services, std::ostream& messages);
  // The run goes back: the services the key recorder watches are about to go.
  void detach_keys();
  // Ends every recording where the run ended (or, cut short, where time last passed) and writes
  // the key script.
  int complete(int status, bool cut_short);
  // The files' new contents take their names; false, having said why, when one could not.
  bool commit_files();
  static void complete_at_exit();
  void let_go();

  std::string command_;
  GifLook look_;
  std::optional<OutputFile> gif_file_;  // until the run starts
  std::optional<OutputFile> keys_file_;
  std::optional<OutputClaim> gif_claim_;
  std::optional<OutputClaim> keys_claim_;
  std::string replay_command_;
  // The files take their new contents only once complete (before the recording that fills one).
  std::unique_ptr<PendingFile> gif_pending_;
  std::unique_ptr<PendingFile> keys_pending_;
  std::unique_ptr<GifRecording> gif_;
  KeyHistory history_;
  std::unique_ptr<KeyRecorder> keys_;
  std::unique_ptr<ShortcutRecording> shortcut_;
  std::ostream* messages_ = nullptr;
  ObservedPlatform* platform_ = nullptr;  // while the run goes on
  Services* services_ = nullptr;
};

}  // namespace scr
