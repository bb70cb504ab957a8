#include "services/keyboard.h"

#include <limits>
#include <utility>

namespace scr {

std::string Key::text() const {
  if (ch != 0) return std::string(1, static_cast<char>(ch));
  return std::string{'\0', static_cast<char>(scan)};
}

uint8_t scan::alt_letter(char letter) {
  // PC keyboard scan codes of the letter keys, A to Z.
  static constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return kLetterScan[letter - 'A'];
}

namespace {
// The trap number of a function key press, or 0 for any other key.
int trap_number(Key key) {
  if (!key.is_extended()) return 0;
  const int n = key.scan - scan::kF1 + 1;
  return (n >= 1 && n <= Keyboard::kTrapKeys) ? n : 0;
}
}  // namespace

bool Keyboard::press(Key key) {
  if (const int n = trap_number(key); n != 0 && traps_[n - 1].state != TrapState::Off) {
    Trap& trap = traps_[n - 1];
    // A trap remembers one press: further presses before its handler starts add nothing.
    if (!trap.pending) {
      trap.pending = true;
      trap.pressed_at = ++press_counter_;
      ++pending_count_;
    }
    if (press_observer_) press_observer_(key);
    return true;
  }
  if (!has_room()) return false;
  buffer_.push_back(key);
  if (press_observer_) press_observer_(key);
  return true;
}

std::optional<Key> Keyboard::take() {
  if (buffer_.empty()) return std::nullopt;
  Key key = buffer_.front();
  buffer_.pop_front();
  return key;
}

void Keyboard::enable_trap(int n) {
  Trap& trap = traps_[n - 1];
  if (trap.state == TrapState::Off) trap.state = TrapState::On;
}

void Keyboard::disable_traps() {
  for (Trap& trap : traps_) {
    trap.state = TrapState::Off;
    trap.pending = false;
  }
  pending_count_ = 0;
}

void Keyboard::set_handler(int n, std::function<void()> handler) {
  traps_[n - 1].handler = std::move(handler);
}

void Keyboard::run_pending_handlers() {
  while (pending_count_ > 0) {
    // The oldest press among traps that may run now (on, with a handler); held traps wait for
    // their own handler to return.
    int chosen = -1;
    uint64_t oldest = std::numeric_limits<uint64_t>::max();
    for (int i = 0; i < kTrapKeys; ++i) {
      const Trap& t = traps_[i];
      if (t.pending && t.state == TrapState::On && t.handler && t.pressed_at < oldest) {
        oldest = t.pressed_at;
        chosen = i;
      }
    }
    if (chosen < 0) return;
    Trap& trap = traps_[chosen];
    trap.pending = false;
    --pending_count_;
    trap.state = TrapState::Held;
    // Copy: the handler may replace itself (set_key_handler) while it runs.
    const std::function<void()> handler = trap.handler;
    struct Release {
      Trap& trap;
      ~Release() {
        if (trap.state == TrapState::Held) trap.state = TrapState::On;
      }
    } release{trap};
    handler();
  }
}

}  // namespace scr
