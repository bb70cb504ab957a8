// A game controller as the runs see it: its buttons, stick and triggers at a moment turned into
// keys for the program and Controls of the run, with the keyboard's repeat while an arrow is
// held and a half-second hold where a button's key ends the program. Pure: the front end reads
// its pads (SDL's game controllers, the browser's Gamepad API) and hands their state with the
// real time; the same translation serves every front end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/common/front_end.h"
#include "services/keyboard.h"
#include "services/program_pad.h"

namespace scr {

// The buttons, in the order the page hands their states over.
enum class PadButton : uint8_t {
  Up,  // the d-pad
  Down,
  Left,
  Right,
  A,
  B,
  LeftShoulder,
  RightShoulder,
  Start,
  Back,  // Back on some pads, Select or View on others
};
constexpr std::size_t kPadButtonCount = 10;

// One pad, or every pad connected taken together (a button pressed on any of them).
struct PadState {
  std::array<bool, kPadButtonCount> buttons{};
  double stick_x = 0;       // the left stick: -1 left .. 1 right
  double stick_y = 0;       // -1 up .. 1 down
  double left_trigger = 0;  // 0 let go .. 1 pressed fully
  double right_trigger = 0;

  bool pressed(PadButton button) const { return buttons[static_cast<std::size_t>(button)]; }
  void set(PadButton button, bool down) { buttons[static_cast<std::size_t>(button)] = down; }
};

// Back asks for the front end's on-screen help.
struct PadHelp {
  friend bool operator==(PadHelp, PadHelp) = default;
};
using PadEvent = std::variant<Key, Control, PadHelp>;

// As a keyboard repeats a held key: a first delay, then a steady rate.
constexpr int64_t kPadRepeatDelayUs = 500'000;
constexpr int64_t kPadRepeatIntervalUs = 1'000'000 / 30;
// How long a button whose key ends the program is held before the key is sent.
constexpr int64_t kPadHoldToEndUs = 500'000;
// The stick and the triggers count as pressed beyond this much of their travel, and as let go
// again only below the lower figure, so that a stick resting near the edge does not chatter.
constexpr double kPadPressedAt = 0.5;
constexpr double kPadLetGoBelow = 0.35;

constexpr int64_t kNoPadDue = std::numeric_limits<int64_t>::max();

class PadTranslator {
 public:
  // The program's pad keys; a row whose keys a script could not name is left out.
  explicit PadTranslator(std::span<const PadKey> program_keys);

  // The pad as it is at real time `now_us` (not before the last call): what its changes since
  // the last call give, then a repeat or a held key that has come due.
  std::vector<PadEvent> update(const PadState& state, int64_t now_us);
  // When a repeat or a held key comes due with the pad as it is; kNoPadDue when none will.
  int64_t next_due_us() const;

 private:
  // The buttons, the stick's four directions folded into the d-pad's, and the two triggers.
  static constexpr std::size_t kInputs = kPadButtonCount + 2;
  struct Binding {
    std::variant<std::monostate, Key, Control, PadHelp> pressed;
    std::optional<Control> released;
    bool repeats = false;
    bool held_to_send = false;  // sent once, when held kPadHoldToEndUs
  };
  std::array<bool, kInputs> inputs(const PadState& state) const;
  void press(std::size_t input, int64_t now_us, std::vector<PadEvent>& out);
  void let_go(std::size_t input, std::vector<PadEvent>& out);

  std::array<Binding, kInputs> bindings_{};
  std::array<bool, kInputs> down_{};
  std::array<int64_t, kInputs> held_due_us_{};  // for held_to_send, while down and not yet sent
  std::array<bool, kInputs> held_sent_{};
  std::optional<std::size_t> repeating_;  // the last repeating input pressed, while held
  int64_t next_repeat_us_ = 0;
};

// Passes the events to the run; returns whether the help was asked for.
bool pass_on(std::span<const PadEvent> events, InputSink& input);

// The pad's controls as help lists them: the program's first, then the front ends'.
struct PadHelpRow {
  std::string what;
  std::string does;
};
std::vector<PadHelpRow> pad_help_rows(std::span<const PadKey> program_keys);
// The program's buttons in one line, for a help that must stay short:
// "d-pad: arrows, A: Enter, LB/RB: PgUp/PgDn, held B: Alt+Q".
std::string pad_help_brief(std::span<const PadKey> program_keys);

}  // namespace scr
