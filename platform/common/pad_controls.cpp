/*
 * Turns successive readings of a pad into keys for the program and Controls for the run, and words
 * the help that describes them. The constructor binds each input to what it sends; update() then
 * compares a reading with down_, the inputs held at the last look, and emits releases, presses, a
 * due held key and a due repeat, in that order. Stick and trigger readings become plain on/off
 * inputs first, judged against the same down_. Between looks, next_due_us() tells when time alone
 * will produce an event, and pass_on() hands the events to the run.
 */
#include "platform/common/pad_controls.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "script/script.h"

namespace scr {
namespace {

// The triggers take the two places after the buttons in each kInputs array, so a button added to
// PadButton moves them along through kPadButtonCount.
constexpr std::size_t kLeftTrigger = kPadButtonCount;
constexpr std::size_t kRightTrigger = kPadButtonCount + 1;

constexpr std::size_t index(PadButton button) {
  return static_cast<std::size_t>(button);
}

// The inputs a group's keys go to, in the order its script keys name them.
std::span<const PadButton> group_buttons(PadGroup group) {
  // The order matters: the first name in a row's script_keys goes to Up, the second to Down, then
  // Left and Right.
  static constexpr std::array kArrows{PadButton::Up, PadButton::Down, PadButton::Left,
                                      PadButton::Right};
  static constexpr std::array kA{PadButton::A};
  static constexpr std::array kB{PadButton::B};
  static constexpr std::array kShoulders{PadButton::LeftShoulder, PadButton::RightShoulder};
  switch (group) {
    case PadGroup::Arrows:
      return kArrows;
    case PadGroup::A:
      return kA;
    case PadGroup::B:
      return kB;
    case PadGroup::Shoulders:
      return kShoulders;
  }
  return {};
}

bool group_repeats(PadGroup group) {
  return group == PadGroup::Arrows || group == PadGroup::Shoulders;
}

std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The keys of a row, or none when they are not one a button of the group each.
std::optional<std::vector<Key>> row_keys(const PadKey& row) {
  const std::vector<std::string> names = words(row.script_keys);
  // A row is taken whole or not at all: four arrows with three names would leave a direction
  // without its key.
  if (names.size() != group_buttons(row.group).size()) return std::nullopt;
  std::vector<Key> keys;
  for (const std::string& name : names) {
    const std::optional<Key> key = key_from_name(name);
    if (!key) return std::nullopt;
    keys.push_back(*key);
  }
  return keys;
}

// A stick's or trigger's reading as a button: pressed beyond kPadPressedAt, let go below
// kPadLetGoBelow, as it was in between. A reading that is no number counts as let go.
bool travelled(double amount, bool was_down) {
  // Infinities are refused along with NaN, so an infinite reading does not press anything.
  if (!std::isfinite(amount)) return false;
  // The two thresholds depend on the last look: a reading of 0.4 leaves a released input released,
  // as it is under 0.5, and a held one held, as it is not under 0.35.
  return was_down ? amount >= kPadLetGoBelow : amount >= kPadPressedAt;
}

// Help's name of a group's buttons.
std::string_view group_name(PadGroup group) {
  switch (group) {
    case PadGroup::Arrows:
      return "d-pad or left stick";
    case PadGroup::A:
      return "A";
    case PadGroup::B:
      return "B";
    case PadGroup::Shoulders:
      return "LB / RB (shoulders)";
  }
  return "";
}

}  // namespace

PadTranslator::PadTranslator(std::span<const PadKey> program_keys) {
  for (const PadKey& row : program_keys) {
    const std::optional<std::vector<Key>> keys = row_keys(row);
    if (!keys) continue;
    const std::span<const PadButton> buttons = group_buttons(row.group);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // Two rows for the same group do not add up: the later one overwrites the binding.
      Binding& binding = bindings_[index(buttons[i])];
      binding.pressed = (*keys)[i];
      // A key that ends the program goes out once per hold, so even an arrow or a shoulder does
      // not repeat it.
      binding.repeats = group_repeats(row.group) && !row.ends_program;
      binding.held_to_send = row.ends_program;
    }
  }
  bindings_[index(PadButton::Start)].pressed = Control::TogglePause;
  bindings_[index(PadButton::Back)].pressed = PadHelp{};
  // Only the triggers have a `released` Control: what they start lasts until that is sent.
  bindings_[kLeftTrigger] = {Control::RewindStart, Control::RewindStop};
  bindings_[kRightTrigger] = {Control::FastForwardStart, Control::FastForwardStop};
}

// Reads down_ for the thresholds, so it has to run before update() lets go or presses anything.
std::array<bool, PadTranslator::kInputs> PadTranslator::inputs(const PadState& state) const {
  std::array<bool, kInputs> on{};
  for (std::size_t i = 0; i < kPadButtonCount; ++i) on[i] = state.buttons[i];
  auto fold = [&](PadButton button, double amount) {
    // The d-pad and the stick share one input: pressing Left on both gives one press, and the
    // release comes only when neither holds it.
    on[index(button)] = on[index(button)] || travelled(amount, down_[index(button)]);
  };
  // Each axis feeds two opposite directions: stick_x at -0.6 gives Left 0.6, which presses it, and
  // Right -0.6, which does not.
  fold(PadButton::Left, -state.stick_x);
  fold(PadButton::Right, state.stick_x);
  fold(PadButton::Up, -state.stick_y);
  fold(PadButton::Down, state.stick_y);
  on[kLeftTrigger] = travelled(state.left_trigger, down_[kLeftTrigger]);
  on[kRightTrigger] = travelled(state.right_trigger, down_[kRightTrigger]);
  return on;
}

std::vector<PadEvent> PadTranslator::update(const PadState& state, int64_t now_us) {
  std::vector<PadEvent> out;
  const std::array<bool, kInputs> on = inputs(state);
  // Releases first: a button let go and another pressed in the same look end up as the keyboard
  // would have them, the new one held.
  for (std::size_t i = 0; i < kInputs; ++i) {
    if (down_[i] && !on[i]) let_go(i, out);
  }
  for (std::size_t i = 0; i < kInputs; ++i) {
    if (!down_[i] && on[i]) press(i, now_us, out);
  }
  for (std::size_t i = 0; i < kInputs; ++i) {
    // With the button down since 1,000,000 the key is due at 1,500,000. held_sent_ keeps later
    // looks of the same hold from sending it again, and letting go earlier sends nothing.
    if (down_[i] && bindings_[i].held_to_send && !held_sent_[i] && now_us >= held_due_us_[i]) {
      held_sent_[i] = true;
      // The get cannot fail: the constructor sets held_to_send, like repeats, only together with a
      // Key.
      out.emplace_back(std::get<Key>(bindings_[i].pressed));
    }
  }
  if (repeating_ && now_us >= next_repeat_us_) {
    out.emplace_back(std::get<Key>(bindings_[*repeating_].pressed));
    // One repeat a look: after a look that came late the rate starts again from it, rather
    // than sending the repeats missed in a burst.
    next_repeat_us_ += kPadRepeatIntervalUs;
    // With a repeat due at 1,000,000, a look at 1,020,000 sets the next to 1,033,333, keeping the
    // rhythm; a look at 1,050,000 is already past that, so the next is 1,083,333.
    if (next_repeat_us_ <= now_us) next_repeat_us_ = now_us + kPadRepeatIntervalUs;
  }
  return out;
}

void PadTranslator::press(std::size_t input, int64_t now_us, std::vector<PadEvent>& out) {
  down_[input] = true;
  const Binding& binding = bindings_[input];
  if (binding.held_to_send) {
    // Nothing is sent yet: the press only starts the wait that update() checks.
    held_due_us_[input] = now_us + kPadHoldToEndUs;
    held_sent_[input] = false;
    return;
  }
  std::visit(
      [&](const auto& what) {
        // An input the program has no row for holds monostate and stays silent.
        if constexpr (!std::is_same_v<std::decay_t<decltype(what)>, std::monostate>) {
          out.emplace_back(what);
        }
      },
      binding.pressed);
  if (binding.repeats) {
    // The newest press takes the repeat over from an input still held, as on a keyboard.
    repeating_ = input;
    next_repeat_us_ = now_us + kPadRepeatDelayUs;
  }
}

void PadTranslator::let_go(std::size_t input, std::vector<PadEvent>& out) {
  down_[input] = false;
  // Letting go of an older input leaves the newer one repeating; letting go of the newer ends the
  // repeat, and the older does not take it up again.
  if (repeating_ == input) repeating_.reset();
  if (bindings_[input].released) out.emplace_back(*bindings_[input].released);
}

// The earliest of the repeat and the holds still waiting. A hold already sent is skipped, or its
// past due time would be returned until the button is let go.
int64_t PadTranslator::next_due_us() const {
  int64_t due = repeating_ ? next_repeat_us_ : kNoPadDue;
  for (std::size_t i = 0; i < kInputs; ++i) {
    if (down_[i] && bindings_[i].held_to_send && !held_sent_[i]) {
      due = std::min(due, held_due_us_[i]);
    }
  }
  return due;
}

bool pass_on(std::span<const PadEvent> events, InputSink& input) {
  bool help = false;
  for (const PadEvent& event : events) {
    if (const Key* key = std::get_if<Key>(&event)) {
      input.key(*key);
    } else if (const Control* control = std::get_if<Control>(&event)) {
      input.control(*control);
    } else {
      // Help is the front end's affair, so it is only noted, and the events after it still reach
      // the run.
      help = true;
    }
  }
  return help;
}

std::string pad_help_brief(std::span<const PadKey> program_keys) {
  std::string text;
  for (const PadKey& row : program_keys) {
    const std::string_view what = row.group == PadGroup::Arrows      ? "d-pad"
                                  : row.group == PadGroup::Shoulders ? "LB/RB"
                                                                     : group_name(row.group);
    std::string keys;
    if (row.group == PadGroup::Arrows) {
      keys = "arrows";
    } else {
      for (const std::string& name : words(row.script_keys)) {
        keys += (keys.empty() ? "" : "/") + name;
      }
    }
    text += std::string(text.empty() ? "" : ", ") + (row.ends_program ? "held " : "") +
            std::string(what) + ": " + keys;
  }
  return text;
}

std::vector<PadHelpRow> pad_help_rows(std::span<const PadKey> program_keys) {
  std::vector<PadHelpRow> rows;
  for (const PadKey& row : program_keys) {
    const std::vector<std::string> names = words(row.script_keys);
    std::string does = "as ";
    for (std::size_t i = 0; i < names.size(); ++i) does += (i == 0 ? "" : " / ") + names[i];
    if (group_repeats(row.group) && !row.ends_program) does += ", repeating while held";
    std::string what(group_name(row.group));
    // The half second is written out as text, so it has to change along with kPadHoldToEndUs.
    if (row.ends_program) what = "held " + what + " (1/2 s)";
    rows.push_back({std::move(what), std::move(does)});
  }
  rows.push_back({"Start", "pause / resume, as Pause"});
  rows.push_back({"Back / Select", "the on-screen help, where the front end has one"});
  rows.push_back({"held LT / RT", "rewind / fast-forward, as held Ctrl+Left / Right"});
  return rows;
}

}  // namespace scr
