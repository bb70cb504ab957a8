/*
 * Turns single pad presses and releases, reported one by one, into keys and run controls appended
 * to the caller's PadOutcome. An arrow's press also enters it in held_ with the time of its next
 * repeat; repeat() sends what has come due, and deadline_us() gives the earliest such time. Two
 * flags remember a rewind or fast-forward begun by a trigger, so that each start is matched by one
 * stop.
 */
#include "platform/common/pad_meaning.h"

#include <algorithm>

#include "services/keyboard.h"

namespace scr {
namespace {

bool is_arrow(PadInput input) {
  return input == PadInput::Up || input == PadInput::Down || input == PadInput::Left ||
         input == PadInput::Right;
}

// No value means the input stands for a control, which press() then picks.
std::optional<Key> key_of(PadInput input) {
  switch (input) {
    case PadInput::Up:
      return Key::extended(scan::kUp);
    case PadInput::Down:
      return Key::extended(scan::kDown);
    case PadInput::Left:
      return Key::extended(scan::kLeft);
    case PadInput::Right:
      return Key::extended(scan::kRight);
    case PadInput::A:
      return Key::character(ascii::kEnter);
    case PadInput::LeftShoulder:
      return Key::extended(scan::kPageUp);
    case PadInput::RightShoulder:
      return Key::extended(scan::kPageDown);
    case PadInput::Start:
    case PadInput::LeftTrigger:
    case PadInput::RightTrigger:
      break;
  }
  return std::nullopt;
}

}  // namespace

void PadMeaning::press(PadInput input, int64_t now_us, PadOutcome& out) {
  if (const auto key = key_of(input)) {
    out.keys.push_back(*key);
    if (is_arrow(input)) {
      // Pressing an arrow already held restarts its delay; a second entry would double its
      // repeats.
      std::erase_if(held_, [&](const Held& h) { return h.input == input; });
      held_.push_back({input, now_us + kRepeatDelayUs});
    }
    return;
  }
  if (input == PadInput::Start) {
    out.controls.push_back(Control::TogglePause);
  } else if (input == PadInput::LeftTrigger && !rewinding_) {
    // A trigger reported pressed again while held sends no second start.
    rewinding_ = true;
    out.controls.push_back(Control::RewindStart);
  } else if (input == PadInput::RightTrigger && !fast_forwarding_) {
    fast_forwarding_ = true;
    out.controls.push_back(Control::FastForwardStart);
  }
}

void PadMeaning::release(PadInput input, PadOutcome& out) {
  std::erase_if(held_, [&](const Held& h) { return h.input == input; });
  if (input == PadInput::LeftTrigger && rewinding_) {
    rewinding_ = false;
    out.controls.push_back(Control::RewindStop);
  } else if (input == PadInput::RightTrigger && fast_forwarding_) {
    fast_forwarding_ = false;
    out.controls.push_back(Control::FastForwardStop);
  }
}

void PadMeaning::repeat(int64_t now_us, PadOutcome& out) {
  for (Held& h : held_) {
    // Each held arrow keeps its own schedule, and a late call sends every repeat missed since the
    // last one.
    while (h.next_us <= now_us) {
      // Only arrows enter held_, so key_of() has a key here.
      out.keys.push_back(*key_of(h.input));
      h.next_us += kRepeatIntervalUs;
    }
  }
}

std::optional<int64_t> PadMeaning::deadline_us() const {
  std::optional<int64_t> next;
  for (const Held& h : held_) next = std::min(next.value_or(h.next_us), h.next_us);
  return next;
}

// Ends everything held at once: repeats stop silently, and a stop goes out only for a trigger
// whose start was sent.
void PadMeaning::let_go(PadOutcome& out) {
  held_.clear();
  release(PadInput::LeftTrigger, out);
  release(PadInput::RightTrigger, out);
}

}  // namespace scr
