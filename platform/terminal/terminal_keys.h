// What the bytes a terminal sends in raw mode mean to the program: keys as read_key returns
// them (the same keys the window delivers), what the person asks of the run (Ctrl+P pause,
// Ctrl+Up / Ctrl+Down speed, Ctrl+R speed back, Ctrl+Right fast-forward on / off, Ctrl+C,
// Ctrl+Q and Escape where it quits: the end of the run; Ctrl+Z: a stop), and the terminal's
// replies to the queries made at the start (its size in pixels, whether the cursor was shown and
// Alt sent Escape, its device attributes, whether it speaks kitty's graphics).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/common/front_end.h"
#include "platform/common/picture_layout.h"
#include "services/keyboard.h"

namespace scr {

// Ctrl+Z: raw mode sends the byte where the terminal would stop the job.
struct Suspend {
  friend bool operator==(Suspend, Suspend) = default;
};

// A key for the program, something the person asks of the run (pause, speed, quit), or a stop.
using TerminalEvent = std::variant<Key, Control, Suspend>;

struct TerminalInput {
  std::vector<TerminalEvent> events;    // in the order typed
  std::optional<PixelSize> pixel_size;  // the text area, from a "CSI 4 ; height ; width t" reply
  std::optional<bool> cursor_shown;     // from a "CSI ? 25 ; Ps $ y" reply
  // Whether Alt sent Escape before the letter (metaSendsEscape) when asked, from a
  // "CSI ? 1036 ; Ps $ y" reply; none where the terminal cannot send it.
  std::optional<bool> meta_sent_escape;
  bool attributes_answered = false;   // a "CSI ? ... c" reply: the answers to a query end
  bool attributes_say_sixel = false;  // that reply lists 4: the terminal draws sixel images
  // A kitty graphics reply "APC G i=31 ; OK ST" to the query at the start: it keeps images.
  bool kitty_graphics_answered = false;
  friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

// Keeps the start of a sequence that has not fully arrived, so that a sequence split across
// reads is still one key. An Escape with nothing after it is a key of its own once
// kEscapeTimeoutUs has passed: terminals send a sequence in one piece, people type slower.
//
// Alt with a letter comes as Escape and the letter, which the terminal is asked for at the start
// (metaSendsEscape). Until it says it can, the decoder also takes xterm's default 8-bit meta: the
// letter with its top bit set, in UTF-8 (Alt+q as U+00F1). A terminal that answers that question
// with a mode it can set sends Escape from then on, and these characters are no keys again.
class KeyDecoder {
 public:
  static constexpr int64_t kEscapeTimeoutUs = 50'000;

  // With escape_quits, Escape ends the run instead of reaching the program.
  explicit KeyDecoder(bool escape_quits) : escape_quits_(escape_quits) {}

  // `bytes` arrived at `now_us` (microseconds of any monotonic clock).
  void feed(std::string_view bytes, int64_t now_us, TerminalInput& out);
  // Settles a held Escape once its time is up.
  void expire(int64_t now_us, TerminalInput& out);
  // When expire() will settle what is held; nullopt when nothing is.
  std::optional<int64_t> deadline_us() const;

 private:
  void single_byte(uint8_t byte, TerminalInput& out);
  // Length of the sequence at the start of held_ and its meaning; 0 when it is still incomplete.
  std::size_t sequence(TerminalInput& out) const;
  void escape(TerminalInput& out) const;

  bool escape_quits_;
  bool eight_bit_meta_ = true;
  // Bytes not yet decoded; starts with ESC, or the first byte of an 8-bit meta form, when not
  // empty.
  std::string held_;
  int64_t held_since_us_ = 0;
};

}  // namespace scr
