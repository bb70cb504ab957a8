/*
 * Turns script text into a list of commands, and keys into names and back. parse_script cuts the
 * text into lines and drops blank lines and comments; parse_line then finds the first word in
 * kCommandWords and lets that row's reader fill in the command from the rest of the line. The
 * first bad line throws ScriptError with its number, so a caller gets a whole script or none.
 * key_from_name and key_name share kNamedKeys, so a name written by one is read back by the other.
 */
#include "script/script.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include "script/message_text.h"
#include "services/decimal_scan.h"
#include "services/text_scan.h"

namespace scr {

// Zero and negative waits become no wait at all; 1500 becomes 1500000 microseconds.
ScriptCommand ScriptCommand::wait_ms(int64_t ms) {
  ScriptCommand c;
  c.kind = Kind::Wait;
  // Saturate rather than overflow: a wait that long never ends before the run does.
  constexpr int64_t kMaxMs = std::numeric_limits<int64_t>::max() / 1000;
  c.wait_us = ms <= 0 ? 0 : (ms >= kMaxMs ? std::numeric_limits<int64_t>::max() : ms * 1000);
  return c;
}

ScriptCommand ScriptCommand::press(std::vector<Key> keys) {
  ScriptCommand c;
  c.kind = Kind::Keys;
  c.keys = std::move(keys);
  return c;
}

// No word in kCommandWords makes a Hook, so such a command comes from code and not from script
// text.
ScriptCommand ScriptCommand::call(std::function<void(Services&)> hook) {
  ScriptCommand c;
  c.kind = Kind::Hook;
  c.hook = std::move(hook);
  return c;
}

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Order matters: key_name returns the first row that matches a key, so "PgUp" is written rather
// than "PageUp". A further alias belongs after the name that should be written.
constexpr std::array<NamedKey, 19> kNamedKeys{{
    {"Up", Key::extended(scan::kUp)},
    {"Down", Key::extended(scan::kDown)},
    {"Left", Key::extended(scan::kLeft)},
    {"Right", Key::extended(scan::kRight)},
    {"PgUp", Key::extended(scan::kPageUp)},
    {"PgDn", Key::extended(scan::kPageDown)},
    {"Home", Key::extended(scan::kHome)},
    {"End", Key::extended(scan::kEnd)},
    {"Ins", Key::extended(scan::kInsert)},
    {"Del", Key::extended(scan::kDelete)},
    {"Enter", Key::character(ascii::kEnter)},
    {"Esc", Key::character(ascii::kEscape)},
    {"Tab", Key::character(ascii::kTab)},
    {"Backspace", Key::character(ascii::kBackspace)},
    // The keys' names in full, as other tools write them.
    {"PageUp", Key::extended(scan::kPageUp)},
    {"PageDown", Key::extended(scan::kPageDown)},
    {"Insert", Key::extended(scan::kInsert)},
    {"Delete", Key::extended(scan::kDelete)},
    {"Escape", Key::character(ascii::kEscape)},
}};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, which a plain char may hold; hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool is_printable(char c) {
  return c >= 0x20 && c <= 0x7e;
}

// Splits off the first blank-separated word; `rest` keeps what follows the single blank after it.
std::string_view first_word(std::string_view line, std::string_view& rest) {
  std::size_t end = 0;
  while (end < line.size() && !is_blank(line[end])) ++end;
  // Only one blank is dropped, so further ones stay part of the text: "type" followed by two
  // blanks and "a" types a space and then "a".
  rest = end < line.size() ? line.substr(end + 1) : std::string_view{};
  return line.substr(0, end);
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    // Trailing blanks leave start at the end of the text; this check keeps them from adding an
    // empty word.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// "MS" as whole or decimal milliseconds, to whole microseconds (rounded to nearest).
int64_t parse_wait_us(std::string_view text, int line) {
  const std::string_view value = trim(text);
  const std::optional<double> ms = decimal_double(value, DecimalForm{});
  if (!ms)
    throw ScriptError(
        line, "wait needs a non-negative number of milliseconds, not " + quoted_for_message(value));
  // A year of program time is far beyond any run; refusing more keeps the sums exact.
  constexpr double kMaxMs = 365.0 * 24 * 3600 * 1000;
  // Written as a negated "<=" so that a NaN would be refused too.
  if (!(*ms <= kMaxMs))
    throw ScriptError(line, "wait of " + quoted_for_message(value) + " ms is too long");
  // "1.5" gives 1500; "0.0004" is 0.4 microseconds and rounds to 0.
  return std::llround(*ms * 1000.0);
}

// Blanks inside the name are kept, so a file name may contain spaces; only those around it are
// trimmed.
std::string require_path(std::string_view text, std::string_view command, int line) {
  const std::string_view path = trim(text);
  if (path.empty()) throw ScriptError(line, std::string(command) + " needs a file name");
  return std::string(path);
}

void require_nothing(std::string_view rest, std::string_view command, int line) {
  if (!trim(rest).empty()) throw ScriptError(line, std::string(command) + " takes no argument");
}

// A comment may follow a command after a blank and '#'; but a "type" line's text runs to the end
// of the line, and a '#' that ends a "key" line is the key '#'.
std::string_view without_comment(std::string_view line) {
  std::string_view rest;
  const std::string_view command = first_word(line, rest);
  if (command == "type") return line;
  // Starts at 1 because each '#' needs a blank before it to count: "snap a#1.png" keeps its '#',
  // while "snap a.png # first" is cut after the blank. A line that begins with '#' was already
  // skipped by parse_script.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '#' || !is_blank(line[i - 1])) continue;
    if (command == "key" && trim(line.substr(i + 1)).empty()) break;
    return line.substr(0, i);
  }
  return line;
}

// What follows a command word, read into the command; `number` is the line's, for errors.
using ReadArguments = void (*)(ScriptCommand& c, std::string_view rest, std::string_view command,
                               int number);

void read_wait(ScriptCommand& c, std::string_view rest, std::string_view, int number) {
  c.wait_us = parse_wait_us(rest, number);
}

void read_key_names(ScriptCommand& c, std::string_view rest, std::string_view, int number) {
  for (std::string_view name : words(rest)) {
    const std::optional<Key> key = key_from_name(name);
    if (!key) throw ScriptError(number, "unknown key name " + quoted_for_message(name));
    c.keys.push_back(*key);
  }
  if (c.keys.empty()) throw ScriptError(number, "key needs at least one key name");
}

// The text is taken untrimmed, so blanks at its end are typed as well. Each character becomes one
// key of a single Keys command, just as the names on a "key" line do; a tab is refused as not
// printable.
void read_typed_text(ScriptCommand& c, std::string_view rest, std::string_view, int number) {
  for (char ch : rest) {
    if (!is_printable(ch)) throw ScriptError(number, "type takes printable characters only");
    c.keys.push_back(Key::character(static_cast<uint8_t>(ch)));
  }
  if (c.keys.empty()) throw ScriptError(number, "type needs text to type");
}

void read_path(ScriptCommand& c, std::string_view rest, std::string_view command, int number) {
  c.path = require_path(rest, command, number);
}

void read_page_and_path(ScriptCommand& c, std::string_view rest, std::string_view command,
                        int number) {
  std::string_view path;
  // Trimmed first, since first_word would return an empty page if a blank came before it. "1
  // out.png" splits into page "1" and path "out.png".
  const std::string_view page = first_word(trim(rest), path);
  if (page != "0" && page != "1")
    throw ScriptError(number, "snap-page needs page 0 or 1, not " + quoted_for_message(page));
  c.page = page == "1" ? 1 : 0;
  c.path = require_path(path, command, number);
}

// Refuses leftover text after a command without arguments. "quit # done" still passes, as the
// comment is cut off before the line is parsed.
void read_nothing(ScriptCommand&, std::string_view rest, std::string_view command, int number) {
  require_nothing(rest, command, number);
}

struct CommandWord {
  std::string_view word;
  ScriptCommand::Kind kind;
  ReadArguments read;
};

// A new command needs a row here and a reader. "key" and "type" share a kind, so whoever runs the
// commands sees no difference between them.
constexpr std::array<CommandWord, 7> kCommandWords{{
    {"wait", ScriptCommand::Kind::Wait, read_wait},
    {"key", ScriptCommand::Kind::Keys, read_key_names},
    {"type", ScriptCommand::Kind::Keys, read_typed_text},
    {"snap", ScriptCommand::Kind::Snap, read_path},
    {"snap-page", ScriptCommand::Kind::SnapPage, read_page_and_path},
    {"text", ScriptCommand::Kind::Text, read_path},
    {"quit", ScriptCommand::Kind::Quit, read_nothing},
}};

// Expects a line without leading blanks, or the command word would be empty. Command words must
// match exactly, unlike key names: "Wait 5" is an unknown command.
ScriptCommand parse_line(std::string_view line, int number) {
  std::string_view rest;
  const std::string_view command = first_word(line, rest);
  for (const CommandWord& word : kCommandWords) {
    if (word.word != command) continue;
    ScriptCommand c;
    c.kind = word.kind;
    word.read(c, rest, command, number);
    c.line = number;
    return c;
  }
  throw ScriptError(number, "unknown command " + quoted_for_message(command));
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  if (name.size() == 1) {
    // A single character stands for itself with its case kept, so "a" and "A" are different keys.
    // The space cannot be a word of its own and goes by "Space".
    if (!is_printable(name[0]) || name[0] == ' ') return std::nullopt;
    return Key::character(static_cast<uint8_t>(name[0]));
  }
  for (const NamedKey& k : kNamedKeys) {
    if (same_ignoring_case(name, k.name)) return k.key;
  }
  if (same_ignoring_case(name, "Space")) return Key::character(' ');
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!is_digit(c)) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // Accepts F1 to F10. "F10" gives 1 * 10 + 0 = 10, while "F0", "F01" and "F11" name no key.
    if (name[1] == '0' || n < 1 || n > 10) return std::nullopt;
    return Key::extended(scan::function_key(n));
  }
  if (name.size() == 5 && same_ignoring_case(name.substr(0, 4), "Alt+")) {
    const uint8_t code = scan::alt_letter(name[4]);
    // A code of 0 from alt_letter means that the character has no Alt key.
    if (code == 0) return std::nullopt;
    return Key::extended(code);
  }
  return std::nullopt;
}

std::optional<std::string> key_name(Key key) {
  // The table comes before the character test below, because Enter, Esc, Tab and Backspace are
  // character keys without a printable form.
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) return std::string(k.name);
  }
  if (key == Key::character(' ')) return "Space";
  if (!key.is_extended()) {
    if (!is_printable(static_cast<char>(key.ch))) return std::nullopt;
    return std::string(1, static_cast<char>(key.ch));
  }
  if (key.scan >= scan::function_key(1) && key.scan <= scan::function_key(10)) {
    // Counts up from the code of F1: kF1 + 1 gives "F2".
    return "F" + std::to_string(key.scan - scan::kF1 + 1);
  }
  // Searches alt_letter backwards by trying each letter, so the codes need no second table here.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (scan::alt_letter(letter) == key.scan) return std::string("Alt+") + letter;
  }
  return std::nullopt;
}

Script parse_script(std::string_view text) {
  Script script;
  int number = 0;
  while (!text.empty()) {
    // Counted before any line is skipped, so that error messages match the lines of the file,
    // blank and comment lines included.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A newline at the very end leaves the text empty and adds no further line; a last line
    // without a newline is still read.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Accepts CRLF line ends; otherwise the '\r' would reach a "type" command as text and be
    // refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A file name would end at the NUL on its way to the system: refused rather than cut.
    if (line.find('\0') != std::string_view::npos) {
      throw ScriptError(number, "a NUL byte in the line");
    }
    // Leading blanks are allowed; trailing ones are kept, as "type" may need them.
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    script.commands.push_back(parse_line(without_comment(line), number));
  }
  return script;
}

}  // namespace scr
