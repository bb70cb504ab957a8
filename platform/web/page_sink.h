// The browser's snapshot sink: a script's snapshots and text dumps become elements of the page
// (through page_library.js), named as the script names them.
#pragma once

#include "script/snapshot_sink.h"

namespace scr {

class PageSink final : public SnapshotSink {
 public:
  void snapshot(const ScriptCommand& command, const Display::PageBits& page) override;
  void text_dump(const ScriptCommand& command, const std::string& text) override;
};

}  // namespace scr
