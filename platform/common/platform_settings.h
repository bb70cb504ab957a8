// What every platform backend takes from the command line and the program: the phosphor's colour,
// the run's time limit, whether Escape ends the program, and how the window starts. The runner's
// options extend this, so that no backend needs to know the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/common/program_icon.h"
#include "services/program_pad.h"

namespace scr {

enum class Phosphor { White, Amber, Green };
// The page names a phosphor by its number, 0 to kPhosphorCount - 1 (page_tables.js lists them).
constexpr int kPhosphorCount = 3;

// Integer: the largest whole number of device pixels per screen pixel that fits; fit: as large
// as fits at the picture's aspect (picture_layout.h).
enum class Scaling { Integer, Fit };

// How the terminal draws the picture: as the terminal's answers at the start say (sixel where
// its device attributes include 4, else kitty's graphics where it answers kitty's query, else
// text), or one of them whatever it says.
enum class TerminalGraphics { Auto, Sixel, Kitty, Text };

// The range of the window's speed factor (program seconds per real second).
constexpr double kMinSpeed = 1.0 / 64;
constexpr double kMaxSpeed = 64.0;

struct PlatformSettings {
  std::optional<double> max_time_s;  // none: no limit (the headless backend has its own default)
  bool fullscreen = false;
  std::optional<int> scale;  // window size: scale across, 1.5 x scale down
  Phosphor phosphor = Phosphor::White;
  Scaling scaling = Scaling::Integer;
  TerminalGraphics terminal_graphics = TerminalGraphics::Auto;
  double speed = 1.0;                // the window's starting speed factor; headless runs ignore it
  std::optional<double> start_at_s;  // run up to here at full speed, then live
  bool escape_quits = false;         // set by the program, not the command line
  ProgramIcon icon{};                // set by the program: the window's icon
  std::span<const PadKey> pad{};     // set by the program: its keys on a game controller
  bool screenshot_screen_pixels = false;  // a screenshot at 720 x 348, not as the window shows it
  bool muted = false;                     // the tone off until the person turns it on
  std::optional<std::string> save_dir;    // where F12 and Shift+F12 write (default: save_folder.h)
  std::string keys_help;                  // set by the runner: what the help over the picture lists
};

// A time limit of `seconds` as microseconds of program time: 0 for NaN and what is not above 0
// (the run ends at its first point); one below Platform::kForever for a limit beyond the clock's
// range, so that even such a limit ends a wait for ever.
int64_t time_limit_us(double seconds);

// The run's time limit: time_limit_us of max_time_s, Platform::kForever without one.
int64_t max_time_us(const PlatformSettings& settings);

// Microseconds of a monotonic clock, for backends that pace program time by the real one.
int64_t real_now_us();

// Lit pixels in the colour of the monitor's phosphor (ARGB8888); dark pixels are black.
uint32_t phosphor_colour(Phosphor phosphor);
constexpr uint32_t kDarkColour = 0xFF000000u;

}  // namespace scr
