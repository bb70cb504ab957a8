// What a program is to everything that presents it: its name and command, its --help line, its
// keys (on the keyboard and a game controller) and its icon. Plain data the programs declare beside
// their code (*_info.h) and the runner, the page's tables and the manual pages read; it says
// nothing of how a program runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/program_pad.h"

namespace scr {

// A key (or keys) a program reads.
struct ProgramKey {
  std::string_view what;  // "Page Up / Page Down"
  std::string_view does;
  // The same keys as a script's `key` line names them, blank-separated ("PgUp PgDn").
  std::string_view script_keys;
};

// A program's icon: a square of grey levels from the program's own picture, 0 dark to 255 fully
// lit, shown in a phosphor's colour on black, and how opaque each pixel is.
struct ProgramIcon {
  int size = 0;                    // pixels across and down; 0: none
  std::span<const uint8_t> grey;   // size x size, rows top to bottom
  std::span<const uint8_t> alpha;  // the same, 0 clear to 255 opaque; empty: opaque
};

struct ProgramInfo {
  std::string_view name;             // "FLYBOARD", the window title
  std::string_view command;          // "flyboard"
  std::string_view summary;          // one line for --help
  bool escape_quits = false;         // in a window, Escape ends a program that reads no keys
  std::span<const ProgramKey> keys;  // the program's own keys
  std::span<const PadKey> pad{};     // the keys a game controller's buttons stand for
  ProgramIcon icon{};                // the window's icon (runner/built_icon.h)
};

}  // namespace scr
