// The recordings the command line asks for (--record, --record-keys) and the one Shift+F12 makes
// in the window, set up around whichever platform runs the program.
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/gif_recording.h"
#include "platform/files/shortcut_recording.h"
#include "runner/options.h"
#include "script/key_history.h"
#include "script/key_recorder.h"
#include "script/observed_platform.h"

namespace scr {

class Services;

class RunRecordings {
 public:
  // Creates the files the options name. Returns false, having said why on standard error, when
  // one cannot be written: the run must not start.
  bool open(const Options& options, const std::string& command);
  // For the window: the switch its key turns.
  RecordingSwitch* shortcut() { return shortcut_.get(); }
  // The keys the program saw, kept whether or not they are recorded to a file: going back in a
  // run replays them.
  KeyHistory* history() { return &history_; }
  // Attaches the recordings to the run about to start on `platform`; what they say during the
  // run goes to `messages`, which must outlive them.
  void attach(ObservedPlatform& platform, Services& services, std::ostream& messages);
  // The run goes back: the services the key recorder watches are about to go.
  void detach_keys(ObservedPlatform& platform);
  // The run ended with `status`: completes every file; returns the status to exit with (2 when a
  // recording could not be completed).
  int finish(ObservedPlatform& platform, const Services& services, int status);
  // The run never started: removes the files made for it.
  void discard();

 private:
  std::string command_;
  std::ostream* messages_ = nullptr;
  std::string keys_path_;
  std::string replay_command_;
  std::unique_ptr<GifRecording> gif_;
  std::ofstream keys_file_;
  KeyHistory history_;
  std::unique_ptr<KeyRecorder> keys_;
  std::unique_ptr<ShortcutRecording> shortcut_;
};

}  // namespace scr
