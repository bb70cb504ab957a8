/*
 * Holds the table of options and the conversions between what is typed and the values in Options.
 * The table is built on first use and then only read; find_option picks a row by name and host,
 * and the caller passes the value's text to the row's setter. Setters lean on the small helpers at
 * the top, which return a checked value or throw BadValue with the words for what is needed.
 * set_value in runner/options.cpp turns that into the full message with the option's name. The
 * word tables serve both directions, reading a word and writing it back.
 */
#include "runner/option_table.h"

#include "platform/common/picture_layout.h"
#include "platform/headless/headless.h"
#include "runner/help_text.h"
#include "runner/saved_settings.h"
#include "services/decimal_scan.h"
#include "services/text_scan.h"

namespace scr {

namespace {

// Decimal digits with an optional fraction and exponent ("12", "0.5", ".5", "1e3", "2.5E-2"):
// what people type, with a minus sign that only the range decides about ("-0" is 0, "-1" is
// below the range), as number entry takes it. Underflow gives 0 or a tiny value and overflow
// infinity; the range check decides about both, so that the message says what the option takes.
constexpr DecimalForm kNumberForm{DecimalForm::Sign::Minus, DecimalForm::Exponent::E};
// Added to the message only when the text is no number at all; a number out of range is answered
// with the range alone.
constexpr std::string_view kNumberWords =
    "decimal digits with an optional fraction and exponent, such as 2.5 or 1e3";

// `range` says what the option takes, as "a number of seconds from 0 to 1e9".
double number_within(std::string_view value, double low, double high, std::string_view range) {
  const std::optional<double> n = decimal_double(value, kNumberForm);
  if (!n) throw BadValue{std::string(range) + ", in " + std::string(kNumberWords)};
  // Both ends are included. As a negated test it would also refuse a NaN, for which both
  // comparisons are false. "1e400" overflows to infinity and fails here, so its message gives the
  // range.
  if (!(*n >= low && *n <= high)) throw BadValue{std::string(range)};
  return *n == 0 ? 0.0 : *n;  // never -0, which would show as "-0" where the value is written
}

int whole_within(std::string_view value, int low, int high) {
  const std::string needs =
      "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  // At most nine digits keep `n` at 999999999 or less, so the sum below cannot overflow a 32-bit
  // int. Leading zeros count towards the nine: "007" is 7, but ten digits are refused whatever
  // their value.
  if (value.empty() || value.size() > 9) throw BadValue{needs};
  int n = 0;
  for (const char c : value) {
    // Signs, spaces and points are refused as well, so "+2" and "2.0" are no whole numbers here.
    if (!is_digit(c)) throw BadValue{needs};
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) throw BadValue{needs};
  return n;
}

// Refuses only an empty value, as "--record=" gives. Whether the file or folder exists is not
// looked at here.
std::string file_name(std::string_view value, std::string_view needs = "a file name") {
  if (value.empty()) throw BadValue{std::string(needs)};
  return std::string(value);
}

// One row of a word table: the word as typed and the value it stands for.
template <class T>
struct Word {
  std::string_view word;
  T meaning;
};

// The match is exact, capitals included: "Fit" is not "fit". `needs` is written by hand at each
// call, so a new word in a table has to be added to that text too.
template <class T, std::size_t N>
T one_of(std::string_view value, const Word<T> (&words)[N], std::string_view needs) {
  for (const Word<T>& w : words) {
    if (w.word == value) return w.meaning;
  }
  throw BadValue{std::string(needs)};
}

// The way back from one_of, over the same table. A value without a row gives an empty view, so a
// new enumerator needs its word here to be written out.
template <class T, std::size_t N>
std::string_view word_for(T meaning, const Word<T> (&words)[N]) {
  for (const Word<T>& w : words) {
    if (w.meaning == meaning) return w.word;
  }
  return {};
}

// These tables are read by the setters below and by the *_word functions at the end, so a word
// written out is one the command line takes again.
constexpr Word<Scaling> kScalingWords[] = {{"integer", Scaling::Integer}, {"fit", Scaling::Fit}};
constexpr Word<TerminalGraphics> kGraphicsWords[] = {{"auto", TerminalGraphics::Auto},
                                                     {"sixel", TerminalGraphics::Sixel},
                                                     {"kitty", TerminalGraphics::Kitty},
                                                     {"text", TerminalGraphics::Text}};
constexpr Word<Phosphor> kPhosphorWords[] = {
    {"white", Phosphor::White}, {"amber", Phosphor::Amber}, {"green", Phosphor::Green}};

// A picture file's pixels: the default window's 1440 x 1044 (false) or the screen's own (true).
bool screen_pixels(std::string_view value) {
  constexpr Word<bool> kWords[] = {{"window", false}, {"screen", true}};
  return one_of(value, kWords, "window or screen");
}

// std::to_string on a double writes six decimals, "90.000000" for 90; the cast drops the fraction
// so that the help shows a plain whole number.
std::string whole_text(double value) {
  return std::to_string(static_cast<long long>(value));
}

// Joins the names as "flyboard, wayplot5 or glidevue": nothing before the first, " or " before the
// last, a comma before those between.
std::string program_list() {
  std::string text;
  for (std::size_t i = 0; i < kProgramCommands.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == kProgramCommands.size() ? " or " : ", ");
    text += kProgramCommands[i];
  }
  return text;
}

// The order here is the order of the help. "script" has two rows, the page's with a script's text
// and the native one with a file name; `applies` keeps them apart. Rows with a null setter appear
// in the page's help, but the option parser treats their names as unknown. The setters capture
// nothing, as they must to be plain function pointers.
std::vector<OptionRow> make_rows() {
  // The size at scale 1 is what each step of --scale adds, so the help for "scale" can give the
  // window as multiples of N.
  const PixelSize unit = picture_size(1);
  return {
      {.name = "program",
       .value = "NAME",
       .applies = Applies::Page,
       .help = "which program: " + program_list(),
       .set = nullptr},
      {.name = "script",
       .value = "TEXT",
       .applies = Applies::Page,
       .help = "keys and snapshots from TEXT, a script's whole text",
       .set = nullptr},
      {.name = "embed",
       .value = "",
       .applies = Applies::Page,
       .help = "only the picture, for an <iframe> on another page",
       .set = nullptr},
      {.name = "headless",
       .value = "",
       .applies = Applies::Both,
       .help = "no window: run as fast as the machine allows",
       .set = [](Options& o, std::string_view) { o.headless = true; }},
      {.name = "terminal",
       .value = "",
       .applies = Applies::Native,
       .help = "in the terminal (sixel, kitty graphics or text)",
       .set = [](Options& o, std::string_view) { o.terminal = true; }},
      {.name = "terminal-graphics",
       .value = "G",
       .applies = Applies::Native,
       .help = "auto (as the terminal answers), sixel, kitty or text",
       .set =
           [](Options& o, std::string_view v) {
             // one_of throws before the assignment, so a refused word leaves the earlier value in
             // place. The same holds for the other setters that check their value.
             o.terminal_graphics = one_of(v, kGraphicsWords, "auto, sixel, kitty or text");
           }},
      {.name = "bell",
       .value = "",
       .applies = Applies::Native,
       .help = "with --terminal, ring the terminal's bell for each tone",
       .set = [](Options& o, std::string_view) { o.bell = true; }},
      {.name = "script",
       .value = "FILE",
       .applies = Applies::Native,
       .help = "keys and snapshots from FILE (- for standard input)",
       .set =
           [](Options& o, std::string_view v) {
             // "-" passes as any other name and is stored as it is; only the wording of the
             // message differs from the default.
             o.script_path = file_name(v, "a file name (or - for standard input)");
           }},
      {.name = "max-time",
       .value = "S",
       .applies = Applies::Both,
       .help = "end, status 0, after S s of program time (0 to 1e9;\ndefault: no limit; headless " +
               whole_text(kHeadlessMaxTimeS) + ")",
       .set =
           [](Options& o, std::string_view v) {
             // The message spells the upper limit out, so it has to change together with
             // kMaxTimeLimitS.
             o.max_time_s =
                 number_within(v, 0, kMaxTimeLimitS, "a number of seconds from 0 to 1e9");
           }},
      {.name = "speed",
       .value = "F",
       .applies = Applies::Both,
       .help = "the window runs F times real time (1/64 to 64, default\n"
               "1); program time is the same; headless ignores it",
       .set =
           [](Options& o, std::string_view v) {
             // The value must be decimal, so "1/64" itself is refused as no number; the message
             // gives 0.015625 for that reason.
             o.speed =
                 number_within(v, kMinSpeed, kMaxSpeed, "a factor from 1/64 (0.015625) to 64");
           }},
      {.name = "start-at",
       .value = "T",
       .applies = Applies::Both,
       .help = "reach T s of program time at full speed, then go live",
       .set =
           [](Options& o, std::string_view v) {
             o.start_at_s =
                 number_within(v, 0, kMaxTimeLimitS, "a number of seconds from 0 to 1e9");
           }},
      {.name = "scaling",
       .value = "MODE",
       .applies = Applies::Native,
       .help = "integer (default: whole device pixels) or fit",
       .set = [](Options& o,
                 std::string_view v) { o.scaling = one_of(v, kScalingWords, "integer or fit"); }},
      {.name = "fullscreen",
       .value = "",
       .applies = Applies::Native,
       .help = "start in full screen",
       .set = [](Options& o, std::string_view) { o.fullscreen = true; },
       // Browsers let a page go full screen only on a key or a click.
       .page_instead = "the Full screen button or Alt+Enter is"},
      {.name = "scale",
       .value = "N",
       .applies = Applies::Both,
       .help = "window " + std::to_string(unit.width) + "N x " + std::to_string(unit.height) +
               "N (1 to " + std::to_string(kMaxScale) + "; default " +
               std::to_string(kDefaultScale) + ", less if too big)",
       .set = [](Options& o, std::string_view v) { o.scale = whole_within(v, 1, kMaxScale); }},
      {.name = "phosphor",
       .value = "COLOUR",
       .applies = Applies::Both,
       .help = "white, amber or green (default white)",
       .set =
           [](Options& o, std::string_view v) {
             o.phosphor = one_of(v, kPhosphorWords, "white, amber or green");
           }},
      {.name = "mute",
       .value = "",
       .applies = Applies::Both,
       .help = "start with the tone off (Ctrl+M turns it on and off)",
       .set = [](Options& o, std::string_view) { o.muted = true; }},
      {.name = "save-dir",
       .value = "DIR",
       .applies = Applies::Native,
       .help = "F12, Shift+F12 folder (default Pictures/" + std::string(kSettingsFolder) + ")",
       .set = [](Options& o, std::string_view v) { o.save_dir = file_name(v, "a folder name"); }},
      {.name = "record",
       .value = "FILE",
       .applies = Applies::Native,
       .help = "record the screen as an animated GIF",
       .set = [](Options& o, std::string_view v) { o.record_path = file_name(v); }},
      {.name = "record-pixels",
       .value = "P",
       .applies = Applies::Native,
       .help = "window (1440 x 1044, the default) or screen (720 x 348)",
       .set = [](Options& o, std::string_view v) { o.record_screen_pixels = screen_pixels(v); }},
      {.name = "record-keys",
       .value = "FILE",
       .applies = Applies::Native,
       .help = "write the keys as a script that replays the run",
       .set = [](Options& o, std::string_view v) { o.record_keys_path = file_name(v); }},
      {.name = "screenshot-pixels",
       .value = "P",
       .applies = Applies::Both,
       .help = "window (1440 x 1044, the default) or screen (720 x 348)",
       .set = [](Options& o,
                 std::string_view v) { o.screenshot_screen_pixels = screen_pixels(v); }},
      {.name = "save-settings",
       .value = "",
       .applies = Applies::Native,
       .help =
           "keep phosphor, scaling, scale, full screen, terminal\ngraphics, mute in ~/.config/" +
           std::string(kSettingsFolder) + "/" + std::string(kSettingsFile),
       .set = [](Options& o, std::string_view) { o.save_settings = true; }},
      {.name = "help",
       .value = "",
       .applies = Applies::Both,
       .help = "show this help and exit",
       .set = [](Options& o, std::string_view) { o.help = true; },
       .short_name = "-h"},
      {.name = "version",
       .value = "",
       .applies = Applies::Both,
       .help = "show the version and exit",
       .set = [](Options& o, std::string_view) { o.version = true; }},
  };
}

}  // namespace

// Built at the first call and never changed after, so pointers to rows and views into them, such
// as those find_option returns, stay valid while the program runs.
const std::vector<OptionRow>& option_rows() {
  static const std::vector<OptionRow> rows = make_rows();
  return rows;
}

// This and the two functions below return views of string literals, which callers may keep.
std::string_view phosphor_word(Phosphor phosphor) {
  return word_for(phosphor, kPhosphorWords);
}

std::string_view graphics_word(TerminalGraphics graphics) {
  return word_for(graphics, kGraphicsWords);
}

std::string_view scaling_word(Scaling scaling) {
  return word_for(scaling, kScalingWords);
}

// For a row that is not for both, the two tests must agree: a Page row on the page compares false
// with false and applies, a Native row there compares true with false and does not.
bool applies_on(const OptionRow& row, Host host) {
  return row.applies == Applies::Both || (row.applies == Applies::Native) == (host == Host::Native);
}

// The host is part of the lookup: "script" finds the file row natively and the text row on the
// page. A row found may still have a null setter, so the caller checks `set` before calling it, as
// row_named does.
const OptionRow* find_option(std::string_view name, Host host) {
  for (const OptionRow& row : option_rows()) {
    if (row.name == name && applies_on(row, host)) return &row;
  }
  return nullptr;
}

// The page shows a flag as "mute=1", since a parameter there is written with a value, and leaves
// short names out. Natively the short name comes first, "-h, --help", and a value follows after a
// space.
std::string option_usage(const OptionRow& row, Host host) {
  if (host == Host::Page) {
    return std::string(row.name) + "=" + (row.value.empty() ? "1" : std::string(row.value));
  }
  std::string text = row.short_name.empty() ? "" : std::string(row.short_name) + ", ";
  text += "--" + std::string(row.name);
  if (!row.value.empty()) text += " " + std::string(row.value);
  return text;
}

}  // namespace scr
