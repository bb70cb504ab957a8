// The front ends' own keys. What each does is each backend's; this says it, once for all help.
#include <array>

#include "runner/key_tables.h"

namespace scr {

namespace {

constexpr std::array kRows{
    FrontEndKey{.what = "Alt+Enter or F11", .does = "full screen on / off", .window = true},
    FrontEndKey{.what = "Alt+Enter",
                .does = "full screen on / off (also the Full screen button)",
                .page = true},
    FrontEndKey{
        .what = "F12", .does = "save the visible page as <program>-<time>.png", .window = true},
    FrontEndKey{.what = "Shift+F12",
                .does = "start / stop recording <program>-<time>.gif",
                .window = true,
                .page = true},
    FrontEndKey{.what = "Pause or Ctrl+P",
                .does = "pause / resume program time and the tone",
                .window = true,
                .page = true},
    // A terminal sends nothing for Pause.
    FrontEndKey{.what = "Ctrl+P", .does = "pause / resume program time", .terminal = true},
    FrontEndKey{.what = "Ctrl+Up / Ctrl+Down",
                .does = "double / halve the speed (1/64 to 64)",
                .window = true,
                .terminal = true,
                .page = true},
    FrontEndKey{.what = "Ctrl+0", .does = "speed back to the --speed value", .window = true},
    FrontEndKey{.what = "Ctrl+0", .does = "speed back to the speed= value", .page = true},
    // Terminals send a plain 0 for Ctrl+0.
    FrontEndKey{.what = "Ctrl+R", .does = "speed back to the --speed value", .terminal = true},
    FrontEndKey{.what = "held Ctrl+Right",
                .does = "fast-forward, as fast as the machine allows",
                .window = true,
                .page = true},
    // A terminal tells no key's release: a press turns it on, the next key off.
    FrontEndKey{.what = "Ctrl+Right",
                .does = "fast-forward on / off (any other key stops it too)",
                .terminal = true},
    FrontEndKey{.what = "held Ctrl+Left",
                .does = "rewind at twice the speed; let go, the run goes on\n"
                        "from there (the keys typed since play again until\n"
                        "a key of your own takes over)",
                .window = true,
                .page = true},
    FrontEndKey{.what = "Ctrl+Left",
                .does = "rewind on / off (any other key stops it too)",
                .terminal = true},
    FrontEndKey{.what = "paused: Ctrl+Left / Right",
                .does = "one frame (1/60 s) back / on",
                .window = true,
                .terminal = true,
                .page = true},
    FrontEndKey{.what = "Ctrl+Home",
                .does = "back to the start; the keys typed play again",
                .window = true,
                .terminal = true,
                .page = true},
    FrontEndKey{.what = "Ctrl+S", .does = "integer scaling / fit to the window", .window = true},
    // A terminal sends Enter for Ctrl+M; its tone is --bell.
    FrontEndKey{.what = "Ctrl+M", .does = "tone off / on", .window = true, .page = true},
    FrontEndKey{.what = "F10",
                .does = "this help over the picture, time still; any key closes",
                .window = true,
                .terminal = true},
    FrontEndKey{.what = "Ctrl+Q", .does = "quit at once, status 0", .window = true, .page = true},
    FrontEndKey{.what = "Ctrl+Q or Ctrl+C", .does = "quit at once, status 0", .terminal = true},
    // Raw mode sends the byte where the terminal would stop the job.
    FrontEndKey{.what = "Ctrl+Z", .does = "stop, as a shell's job (fg goes on)", .terminal = true},
};

bool belongs_to(const FrontEndKey& key, FrontEndKind front_end) {
  switch (front_end) {
    case FrontEndKind::Window:
      return key.window;
    case FrontEndKind::Terminal:
      return key.terminal;
    case FrontEndKind::Page:
      return key.page;
  }
  return false;
}

}  // namespace

std::vector<HelpRow> front_end_keys(FrontEndKind front_end) {
  std::vector<HelpRow> rows;
  for (const FrontEndKey& key : kRows) {
    if (belongs_to(key, front_end)) rows.push_back({key.what, key.does});
  }
  return rows;
}

}  // namespace scr
