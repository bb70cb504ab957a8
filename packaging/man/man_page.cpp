/*
 * Builds a program's manual page as one string of roff, section by section, by appending. The
 * option, key and script sections are loops over the runner's tables; exit status, files and the
 * general paragraphs are fixed text. Table text is plain and gets escaped on its way in, while the
 * prose and the literals here are roff already and go in as they stand. Each section starts with
 * its own request and ends with a newline, because roff sees a request only at the start of a
 * line; a section added without that newline would swallow the next heading.
 */
#include "packaging/man/man_page.h"

#include "packaging/man/roff_text.h"
#include "platform/common/pad_controls.h"
#include "runner/help_text.h"
#include "runner/key_tables.h"
#include "runner/option_table.h"
#include "runner/saved_settings.h"

namespace man {

namespace {

using scr::HelpRow;

// Changes ASCII letters only, whatever the locale; digits, dashes and the bytes of longer
// characters pass through.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A tagged paragraph: the tag (already roff) on its line, what it does indented below.
std::string tagged(const std::string& tag, std::string_view does) {
  // Only the description is escaped here. A plain tag would reach roff unescaped, so callers pass
  // it through roff_bold or its relatives first.
  return ".TP\n" + tag + "\n" + roff_text_line(does);
}

// The whole key name is bold, unlike a script command, where only the first word is.
std::string key_rows(const std::vector<HelpRow>& rows) {
  std::string out;
  for (const HelpRow& row : rows) out += tagged(roff_bold(row.what), row.does);
  return out;
}

// "-h, --help", "--max-time S": the names in bold, the value in italics.
std::string option_tag(const scr::OptionRow& row) {
  std::string tag;
  if (!row.short_name.empty()) tag = roff_bold(row.short_name) + ", ";
  tag += roff_bold("--" + std::string(row.name));
  // The name went through roff_bold, but the value is set in italics by hand and so needs its own
  // escaping. A row named max-time with the value S gives the bold name, a blank and an italic S;
  // a row without a value ends at the name.
  if (!row.value.empty()) tag += " \\fI" + roff_escaped(row.value) + "\\fR";
  return tag;
}

std::string options_section() {
  std::string out =
      ".SH OPTIONS\n"
      "Options take \\fB\\-\\-opt\\fR \\fIvalue\\fR or \\fB\\-\\-opt=\\fR\\fIvalue\\fR.\n"
      "Numbers are decimal digits with an optional fraction and exponent (2.5, 1e3).\n"
      "A bad option prints one message naming it and exits with status 2 before anything "
      "runs.\n";
  for (const scr::OptionRow& row : scr::option_rows()) {
    // Options that don't apply to a native run are left out, so the page lists just what can be
    // typed in a shell.
    if (scr::applies_on(row, scr::Host::Native)) out += tagged(option_tag(row), row.help);
  }
  return out;
}

std::string keys_section(const scr::ProgramInfo& info) {
  std::string out = ".SH KEYS\n.SS Keys of " + std::string(info.name) + "\n";
  // The program's keys have a type of their own, so their name and description are copied into
  // help rows to share key_rows with the window's and terminal's keys. The views still point into
  // info, which outlives this call.
  std::vector<HelpRow> own;
  for (const scr::ProgramKey& key : info.keys) own.push_back({key.what, key.does});
  out += key_rows(own);
  out +=
      ".SS Keys of the window\n"
      "The window's own keys never reach the program.\n";
  out += key_rows(scr::front_end_keys(scr::FrontEndKind::Window));
  out +=
      ".SS Keys of the terminal\n"
      "With \\fB\\-\\-terminal\\fR, the terminal's own keys never reach the program.\n";
  out += key_rows(scr::front_end_keys(scr::FrontEndKind::Terminal));
  out +=
      ".SS A game controller\n"
      "In the window, a game controller plugged in before or during the run stands for these "
      "keys.\n";
  for (const scr::PadHelpRow& row : scr::pad_help_rows(info.pad)) {
    out += tagged(roff_bold(row.what), row.does);
  }
  return out;
}

std::string script_section() {
  std::string out =
      ".SH SCRIPTS\n"
      "A script (\\fB\\-\\-script\\fR \\fIFILE\\fR) holds one command a line; blank lines and "
      "lines starting with # are comments, and a blank followed by # starts a comment after a "
      "command (not in a \\fBtype\\fR line).\n"
      "Each command runs when program time reaches the sum of the waits before it.\n"
      "A snapshot or text file that cannot be written ends the run with status 2.\n";
  for (const HelpRow& row : scr::kScriptCommands) {
    // The command word comes out bold and its arguments italic: "wait MS" has a bold wait and an
    // italic MS.
    out += tagged(roff_bold_then_italic(row.what), row.does);
  }
  return out;
}

// A raw string, so roff's backslashes stand single here where the other literals double them. The
// text starts right after the parenthesis and ends with a newline, which keeps its first and last
// requests at the start of a line.
constexpr std::string_view kExitStatus = R"(.SH EXIT STATUS
.TP
.B 0
The program ended: by itself, by its own keys, a closed window, Ctrl+C, a script's \fBquit\fR,
or the time limit with nothing but waits left in the script.
A program that ends itself before its script is used up ends with its own status.
.TP
.B 1
A failure (\(lqIllegal function call\(rq), shown on the screen and on standard error.
.TP
.B 2
A bad command line, a script that cannot be read or parsed, no display, a snapshot or text file
that cannot be written, or a script line not yet run when the time limit ends the run.
)";

std::string environment_and_files(std::string_view command) {
  // Folder and file name are joined first and escaped together, so dashes in either come out as
  // plain ones that can be copied.
  const std::string file =
      roff_escaped(std::string(scr::kSettingsFolder) + "/" + std::string(scr::kSettingsFile));
  const std::string own = roff_escaped(command);
  return ".SH ENVIRONMENT\n"
         ".TP\n"
         ".B XDG_CONFIG_HOME\n"
         "The folder of the kept settings; when it is unset, empty or not an absolute path, "
         "\\fI~/.config\\fR is used.\n"
         ".SH FILES\n"
         ".TP\n"
         "\\fI$XDG_CONFIG_HOME/" +
         file +
         "\\fR\n"
         "The presentation \\fB\\-\\-save\\-settings\\fR keeps at the end of a run (phosphor, "
         "scaling, scale, full screen, mute), as \\fIkey\\fR = \\fIvalue\\fR lines.\n"
         "A window or a terminal run without a script starts from it, and the command line wins "
         "over it; headless runs and scripts never read it.\n"
         "A bad file is one warning naming its line and is otherwise ignored; delete it to go "
         "back to the defaults.\n"
         "The programs keep nothing else between runs.\n"
         ".TP\n"
         "\\fI" +
         own + "\\-YYYYmmdd\\-HHMMSS.png\\fR, \\fI" + own +
         "\\-YYYYmmdd\\-HHMMSS.gif\\fR\n"
         "What F12 and Shift+F12 save in the window, in the \\fB\\-\\-save\\-dir\\fR folder: by "
         "default \\fIflight\\-displays\\fR in the pictures folder that \\fBxdg\\-user\\-dir "
         "PICTURES\\fR names (from \\fI$XDG_CONFIG_HOME/user\\-dirs.dirs\\fR), else "
         "\\fI~/Pictures/flight\\-displays\\fR, made when first needed.\n";
}

std::string examples_section(const scr::ProgramInfo& info, const ProgramProse& prose) {
  const std::string own = roff_escaped(info.command);
  // The command goes between .nf and .fi, which keep its line breaks; filled text would run a
  // two-line example together. It is inserted unescaped, so callers write its dashes as \-
  // themselves.
  const auto example = [](std::string_view says, const std::string& command) {
    return ".PP\n" + std::string(says) + "\n.PP\n.RS\n.nf\n" + command + "\n.fi\n.RE\n";
  };
  return ".SH EXAMPLES\n" + example(prose.example_says, std::string(prose.example)) +
         example("In amber, at three times the size, and the same next time without the options:",
                 own + " \\-\\-phosphor amber \\-\\-scale 3 \\-\\-save\\-settings") +
         example("On a single-board computer's display, from a sixel terminal over SSH:",
                 "ssh pi@panel.local \\-t " + own + " \\-\\-terminal") +
         example("The keys of a run kept as a script, and the run replayed headless from it:",
                 own + " \\-\\-record\\-keys keys.txt\n" + own +
                     " \\-\\-headless \\-\\-script keys.txt \\-\\-record run.gif");
}

std::string see_also(std::string_view command) {
  std::string others;
  for (const std::string_view other : scr::kProgramCommands) {
    if (other == command) continue;
    // The comma lands after the previous entry's "(6)", and the newline lets the next .BR start
    // its own line. With two other programs a and b the result reads "a(6), b(6)", the names bold,
    // since .BR alternates bold and roman without a blank between.
    if (!others.empty()) others += ",\n";
    others += ".BR " + roff_escaped(other) + " (6)";
  }
  return ".SH SEE ALSO\n" + others + "\n";
}

}  // namespace

std::string man_page(const scr::ProgramInfo& info, const ProgramProse& prose,
                     const Edition& edition) {
  const std::string own = roff_escaped(info.command);
  std::string page =
      ".\\\" Written at build time from the tables --help is made of; edit those, not this.\n";
  // The title line takes name, section, date, source and manual title as separate arguments; the
  // last two are quoted because they contain blanks. Version "1.0.0" gives "flight-displays 1.0.0"
  // as the source.
  page += ".TH " + upper(info.command) + " 6 " + std::string(edition.date) + " \"flight-displays " +
          std::string(edition.version) + "\" \"Flight displays\"\n";
  // Tools such as whatis and apropos index this line, and they expect the form "name \- summary"
  // on it.
  page += ".SH NAME\n" + own + " \\- " + roff_escaped(info.summary) + "\n";
  page += ".SH SYNOPSIS\n.B " + own + "\n[\\fIOPTION\\fR]...\n";
  // The newline is added here, so the description should not end with one: a blank line would show
  // as extra space.
  page += ".SH DESCRIPTION\n" + std::string(prose.description) + "\n";
  page +=
      ".PP\n"
      "It draws on an emulated screen of the period: 720 \\(mu 348 monochrome pixels in two "
      "pages, one shown while the other is drawn, with an 80 \\(mu 25 text grid over the "
      "graphics.\n"
      "It runs in a window (SDL2), in a terminal that shows sixel graphics "
      "(\\fB\\-\\-terminal\\fR), or headless on a virtual clock (\\fB\\-\\-headless\\fR), "
      "where a script gives the keys and takes snapshots; any run can be recorded as an "
      "animated GIF.\n"
      "Program time passes only where the program waits, so a script, \\fB\\-\\-max\\-time\\fR "
      "or a recording means the same at every speed and on every platform.\n";
  page += options_section();
  page += keys_section(info);
  page += script_section();
  page += kExitStatus;
  page += environment_and_files(info.command);
  page += examples_section(info, prose);
  page += see_also(info.command);
  return page;
}

}  // namespace man
