// The native snapshot sink: a script's snapshots as PNG files, its text dumps as text files.
#pragma once

#include "script/snapshot_sink.h"

namespace scr {

class FileSink final : public SnapshotSink {
 public:
  void snapshot(const ScriptCommand& command, const Display::PageBits& page) override;
  void text_dump(const ScriptCommand& command, const std::string& text) override;
};

}  // namespace scr
