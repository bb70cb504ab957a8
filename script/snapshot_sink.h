// Where a script's snapshots and text dumps go. The player only decides when; the platform
// decides where (files on a native system, elements of a page in the browser).
#pragma once

#include <string>

#include "script/script.h"
#include "services/display.h"

namespace scr {

class SnapshotSink {
 public:
  virtual ~SnapshotSink() = default;
  // `command` is the Snap, SnapPage or Text command, for its path. Both throw
  // std::runtime_error with the reason when the result cannot be kept; the player names the
  // program, the script line and the file.
  virtual void snapshot(const ScriptCommand& command, const Display::PageBits& page) = 0;
  virtual void text_dump(const ScriptCommand& command, const std::string& text) = 0;
};

// Where the snapshots of a run nobody keeps go (a replay for going back): nowhere.
class NoSnapshots final : public SnapshotSink {
 public:
  void snapshot(const ScriptCommand& /*command*/, const Display::PageBits& /*page*/) override {}
  void text_dump(const ScriptCommand& /*command*/, const std::string& /*text*/) override {}
};

}  // namespace scr
