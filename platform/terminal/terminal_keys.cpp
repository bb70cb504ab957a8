#include "platform/terminal/terminal_keys.h"

#include <array>

#include "platform/common/front_end_keys.h"

namespace scr {
namespace {

constexpr char kEsc = '\x1b';
constexpr uint8_t kDel = 127;
// xterm's 8-bit meta in UTF-8: Alt+A to Alt+Z are U+00C1 to U+00DA, Alt+a to Alt+z U+00E1 to
// U+00FA, all two bytes with this first one.
constexpr char kMetaLead = '\xc3';
// A sequence longer than this is noise, not a key nor a reply (xterm's device attributes take 36
// bytes).
constexpr std::size_t kMaxSequence = 128;

// Final bytes of "ESC O x" and "CSI x" (xterm's cursor keys, Home, End and F1-F4).
std::optional<Key> final_byte_key(char final) {
  switch (final) {
    case 'A':
      return Key::extended(scan::kUp);
    case 'B':
      return Key::extended(scan::kDown);
    case 'C':
      return Key::extended(scan::kRight);
    case 'D':
      return Key::extended(scan::kLeft);
    case 'H':
      return Key::extended(scan::kHome);
    case 'F':
      return Key::extended(scan::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::extended(scan::function_key(final - 'P' + 1));
    default:
      return std::nullopt;
  }
}

// "CSI n ~": the editing keys and F1-F10 (F5 is 15, then 17 to 21 after a gap).
std::optional<Key> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::extended(scan::kHome);
    case 2:
      return Key::extended(scan::kInsert);
    case 3:
      return Key::extended(scan::kDelete);
    case 4:
    case 8:
      return Key::extended(scan::kEnd);
    case 5:
      return Key::extended(scan::kPageUp);
    case 6:
      return Key::extended(scan::kPageDown);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return Key::extended(scan::function_key(n - 10));
  if (n >= 17 && n <= 21) return Key::extended(scan::function_key(n - 11));
  return std::nullopt;
}

struct CsiParameters {
  std::array<int, 3> values{};
  int count = 0;
  bool private_marker = false;  // '<', '=', '>' or '?': not a key
};

CsiParameters parse_parameters(std::string_view text) {
  CsiParameters p;
  p.count = text.empty() ? 0 : 1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (p.count <= static_cast<int>(p.values.size())) {
        int& v = p.values[p.count - 1];
        v = v > 100'000 ? v : v * 10 + (c - '0');
      }
    } else if (c == ';' || c == ':') {
      ++p.count;
    } else {
      p.private_marker = true;
    }
  }
  return p;
}

// A key of the front ends' table as the terminal gives it: a Control, or Suspend for Ctrl+Z.
TerminalEvent terminal_event(const KeyAction& action) {
  if (const Control* control = std::get_if<Control>(&action)) return *control;
  return Suspend{};
}

// The keys "CSI 1 ; m x" names that the front ends' table has chords for.
std::optional<ChordKey> csi_chord_key(char final) {
  switch (final) {
    case 'A':
      return ChordKey::Up;
    case 'B':
      return ChordKey::Down;
    case 'C':
      return ChordKey::Right;
    case 'D':
      return ChordKey::Left;
    case 'H':
      return ChordKey::Home;
    default:
      return std::nullopt;
  }
}

// Modifiers ("CSI 1 ; 2 A" is Shift+Up) are dropped, as the window gives Up for Shift+Up. Ctrl
// with Up, Down, Right, Left or Home asks something of the run (speed, fast-forward, rewind, back
// to the start), never of the program. No release is ever sent: a second Ctrl+Right (or any key)
// stops a fast-forward.
std::optional<TerminalEvent> run_control(const CsiParameters& p, char final) {
  const bool ctrl = p.count >= 2 && p.values[1] >= 1 && ((p.values[1] - 1) & 4) != 0;
  const std::optional<ChordKey> key = csi_chord_key(final);
  if (!ctrl || !key) return std::nullopt;
  const std::optional<KeyAction> action = chord_action(FrontEndKind::Terminal, {*key, kCtrl});
  if (!action) return std::nullopt;
  return terminal_event(*action);
}

// Ctrl with a letter, as raw mode sends it: the letter's byte less 0x40.
std::optional<TerminalEvent> ctrl_letter(uint8_t byte) {
  if (byte < 1 || byte > 26) return std::nullopt;
  const std::optional<ChordKey> key = letter_key(static_cast<char>('A' + byte - 1));
  if (!key) return std::nullopt;
  const std::optional<KeyAction> action = chord_action(FrontEndKind::Terminal, {*key, kCtrl});
  if (!action) return std::nullopt;
  return terminal_event(*action);
}

// "CSI ? ... c", the device attributes, e.g. "?62;4;22c": the terminal's class, then what it
// has; 4 is sixel graphics.
void device_attributes(std::string_view parameters, TerminalInput& out) {
  out.attributes_answered = true;
  std::string_view features = parameters.substr(1);
  const std::size_t after_class = features.find(';');
  features.remove_prefix(after_class == std::string_view::npos ? features.size() : after_class + 1);
  while (!features.empty()) {
    const std::size_t end = features.find(';');
    if (features.substr(0, end) == "4") out.attributes_say_sixel = true;
    features.remove_prefix(end == std::string_view::npos ? features.size() : end + 1);
  }
}

// "CSI ? mode ; Ps $ y", a mode's state (1 set, 2 reset, 3 always set, 4 always reset, 0 not
// known), for the cursor (25) and Escape before Alt's letter (1036).
void mode_report(std::string_view parameters, TerminalInput& out) {
  if (parameters.back() != '$') return;
  const CsiParameters p = parse_parameters(parameters.substr(1, parameters.size() - 2));
  if (p.private_marker || p.count != 2) return;
  const int state = p.values[1];
  if (p.values[0] == 25) {
    if (state == 1 || state == 3) out.cursor_shown = true;
    if (state == 2 || state == 4) out.cursor_shown = false;
  } else if (p.values[0] == 1036) {
    // Always reset: it can never send Escape, so nothing to put back and no answer.
    if (state == 1 || state == 3) out.meta_sent_escape = true;
    if (state == 2) out.meta_sent_escape = false;
  }
}

// The terminal's answers to the queries at the start: a mode's state, and the device
// attributes, which every terminal answers, and so the last of the answers to a query.
void private_reply(std::string_view parameters, char final, TerminalInput& out) {
  if (parameters.empty() || parameters[0] != '?') return;
  if (final == 'c')
    device_attributes(parameters, out);
  else if (final == 'y')
    mode_report(parameters, out);
}

void csi_meaning(std::string_view parameters, char final, TerminalInput& out) {
  const CsiParameters p = parse_parameters(parameters);
  if (p.private_marker) {
    private_reply(parameters, final, out);
    return;
  }
  const int first = p.count == 0 ? 1 : p.values[0];
  if (final == '~') {
    if (auto key = tilde_key(first)) out.events.emplace_back(*key);
    return;
  }
  if (final == 't') {
    if (first == 4 && p.count == 3 && p.values[1] > 0 && p.values[2] > 0) {
      out.pixel_size = PixelSize{p.values[2], p.values[1]};
    }
    return;
  }
  if (first != 1) return;
  if (auto control = run_control(p, final)) {
    out.events.emplace_back(*control);
  } else if (auto key = final_byte_key(final)) {
    out.events.emplace_back(*key);
  }
}

// The id the graphics query at the start uses, which no picture of the run does.
constexpr std::string_view kKittyQueryReply = "Gi=31;OK";

// "ESC _ ... ESC \\": a terminal's reply in an application program command (kitty's graphics
// answer with one); the length of the whole, 0 while the end has not come yet.
std::size_t application_command(std::string_view held, TerminalInput& out) {
  const std::size_t end = held.find("\x1b\\", 2);
  if (end == std::string_view::npos) return 0;
  if (held.substr(2, end - 2) == kKittyQueryReply) out.kitty_graphics_answered = true;
  return end + 2;
}

bool letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The letter whose 8-bit meta form in UTF-8 ends with `second`, if any.
std::optional<char> meta_letter(uint8_t second) {
  if (second >= 0x81 && second <= 0x9A) return static_cast<char>('A' + (second - 0x81));
  if (second >= 0xA1 && second <= 0xBA) return static_cast<char>('a' + (second - 0xA1));
  return std::nullopt;
}

// The sequences below read what is held from its first byte, with at least two bytes held. Each
// gives the length it takes, 0 while it has not come whole yet.

// Alt with a letter in 8-bit meta.
std::size_t meta_sequence(std::string_view held, TerminalInput& out) {
  const auto byte = static_cast<uint8_t>(held[1]);
  // Not a continuation byte: the lead byte alone is dropped and the byte read on its own.
  if ((byte & 0xC0) != 0x80) return 1;
  if (auto alt = meta_letter(byte)) out.events.emplace_back(Key::extended(scan::alt_letter(*alt)));
  return 2;
}

// "CSI parameters final".
std::size_t control_sequence(std::string_view held, TerminalInput& out) {
  for (std::size_t i = 2; i < held.size(); ++i) {
    const auto c = static_cast<uint8_t>(held[i]);
    if (c >= 0x40 && c <= 0x7E) {
      csi_meaning(held.substr(2, i - 2), static_cast<char>(c), out);
      return i + 1;
    }
    if (c < 0x20 || c > 0x3F) return i;  // not a sequence after all: drop what came before
  }
  return held.size() >= kMaxSequence ? held.size() : 0;
}

std::size_t application_sequence(std::string_view held, TerminalInput& out) {
  const std::size_t length = application_command(held, out);
  if (length > 0) return length;
  // A reply longer than any the queries get is noise.
  return held.size() >= kMaxSequence ? held.size() : 0;
}

// "ESC O x".
std::size_t single_shift_sequence(std::string_view held, TerminalInput& out) {
  if (held.size() < 3) return 0;
  if (auto key = final_byte_key(held[2])) {
    out.events.emplace_back(*key);
    return 3;
  }
  // ESC O then something else: Alt+O, and the byte after it is read on its own.
  out.events.emplace_back(Key::extended(scan::alt_letter('O')));
  return 2;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t now_us, TerminalInput& out) {
  std::string input(bytes);
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (held_.empty() && c != kEsc && !(eight_bit_meta_ && c == kMetaLead)) {
      single_byte(static_cast<uint8_t>(c), out);
      continue;
    }
    if (held_.empty()) held_since_us_ = now_us;
    held_ += c;
    while (!held_.empty()) {
      const std::size_t length = sequence(out);
      if (length == 0) break;
      held_.erase(0, length);
      // The terminal sends Escape before Alt's letter from its answer on: it was asked just
      // before the question.
      if (out.meta_sent_escape) eight_bit_meta_ = false;
      // What follows an ESC + control byte, or a broken sequence, is read again on its own.
      if (!held_.empty() && held_[0] != kEsc) {
        input.insert(i + 1, held_);
        held_.clear();
      }
    }
  }
}

void KeyDecoder::single_byte(uint8_t byte, TerminalInput& out) {
  if (byte == ascii::kEnter || byte == ascii::kTab) {
    out.events.emplace_back(Key::character(byte));
  } else if (byte == ascii::kBackspace || byte == kDel) {
    out.events.emplace_back(Key::character(ascii::kBackspace));
  } else if (byte >= 0x20 && byte < 0x7F) {
    // Only printable ASCII has a glyph the programs can rely on, as in the window.
    out.events.emplace_back(Key::character(byte));
  } else if (const std::optional<TerminalEvent> event = ctrl_letter(byte)) {
    out.events.push_back(*event);
  }
}

std::size_t KeyDecoder::sequence(TerminalInput& out) const {
  if (held_.size() < 2) return 0;
  if (held_[0] == kMetaLead) return meta_sequence(held_, out);
  const char second = held_[1];
  if (second == '[') return control_sequence(held_, out);
  if (second == '_') return application_sequence(held_, out);
  if (second == 'O') return single_shift_sequence(held_, out);
  if (letter(second)) {
    out.events.emplace_back(Key::extended(scan::alt_letter(second)));
    return 2;
  }
  const auto byte = static_cast<uint8_t>(second);
  if (byte < 0x20 || byte == kDel) {
    // Escape, then a key of its own (ESC ESC, or Escape and Enter typed together).
    escape(out);
    return 1;
  }
  // Alt with any other character means nothing to the programs, as in the window.
  return 2;
}

void KeyDecoder::escape(TerminalInput& out) const {
  if (escape_quits_) {
    out.events.emplace_back(Control::EndProgram);
  } else {
    out.events.emplace_back(Key::character(ascii::kEscape));
  }
}

void KeyDecoder::expire(int64_t now_us, TerminalInput& out) {
  if (held_.empty() || now_us - held_since_us_ < kEscapeTimeoutUs) return;
  if (held_.size() == 1 && held_[0] == kEsc) {
    escape(out);
  } else if (held_ == "\x1bO") {
    out.events.emplace_back(Key::extended(scan::alt_letter('O')));
  }
  // An unfinished CSI sequence, or half a character, is dropped.
  held_.clear();
}

std::optional<int64_t> KeyDecoder::deadline_us() const {
  if (held_.empty()) return std::nullopt;
  return held_since_us_ + kEscapeTimeoutUs;
}

}  // namespace scr
