// The key buffer and the function-key traps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace scr {

// A key as the keyboard delivers it: a character, or (ch == 0) NUL followed by a scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  static constexpr Key character(uint8_t c) { return {c, 0}; }
  static constexpr Key extended(uint8_t s) { return {0, s}; }
  bool is_extended() const { return ch == 0; }
  // What read_key returns for this key: one character, or NUL and the scan code.
  std::string text() const;
  friend bool operator==(Key, Key) = default;
};

// Scan codes of the keys the programs and the runner name.
namespace scan {
constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
constexpr uint8_t kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr uint8_t kAltQ = 16;
constexpr uint8_t function_key(int n) {
  return static_cast<uint8_t>(kF1 + n - 1);
}
// Alt with a letter 'A'..'Z' (either case); 0 for anything else.
uint8_t alt_letter(char letter);
}  // namespace scan

namespace ascii {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
}

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 16;
  static constexpr int kTrapKeys = 10;  // F1..F10

  // A press: a function key whose trap is on or held becomes pending; any other key goes
  // into the buffer if there is room. Returns false when the key had to be dropped.
  bool press(Key key);
  bool has_room() const { return buffer_.size() < kCapacity; }
  bool empty() const { return buffer_.empty(); }
  std::optional<Key> take();

  // Told of every key the keyboard accepts (into the buffer or as a trap press), so that a run's
  // keys can be recorded; one observer at a time.
  void set_press_observer(std::function<void(Key)> observer) {
    press_observer_ = std::move(observer);
  }

  // Traps of keys 1..10; the caller checks the range.
  void enable_trap(int n);
  void set_handler(int n, std::function<void()> handler);
  bool trap_on(int n) const { return traps_[n - 1].state != TrapState::Off; }
  bool any_pending() const { return pending_count_ > 0; }
  // After a failure no handler may run and every key must reach the buffer.
  void disable_traps();

  // Runs the handlers of pending traps, oldest first. A handler's key is held while it runs:
  // one press then is remembered and the handler runs again after it returns.
  void run_pending_handlers();

 private:
  enum class TrapState : uint8_t { Off, On, Held };
  struct Trap {
    TrapState state = TrapState::Off;
    bool pending = false;
    uint64_t pressed_at = 0;  // order of presses, for "oldest first"
    std::function<void()> handler;
  };
  std::deque<Key> buffer_;
  std::function<void(Key)> press_observer_;
  std::array<Trap, kTrapKeys> traps_{};
  int pending_count_ = 0;
  uint64_t press_counter_ = 0;
};

}  // namespace scr
