/*
 * Builds the help and version texts as plain strings, appending row after row to one std::string.
 * Program keys, front-end keys and script commands go through append_help_row, which fixes the
 * column where descriptions start; usage_text in runner/options.cpp uses it for the options too,
 * so the sections line up. The full help and the shorter one shown over the picture read the same
 * key rows and differ in the sections they take.
 */
#include "runner/help_text.h"

#include <array>
#include <vector>

#include "platform/common/pad_controls.h"
#include "runner/key_tables.h"
#include "runner/options.h"

namespace scr {

namespace {

constexpr std::array kScriptCommandRows{
    HelpRow{"wait MS", "let MS milliseconds of program time pass"},
    HelpRow{"key NAME...", "press keys: Up PgUp Enter Esc F1 Alt+Q Space a ..."},
    HelpRow{"type TEXT", "type the rest of the line, one key a character"},
    HelpRow{"snap FILE", "save the visible page as a 720 x 348 PNG"},
    HelpRow{"snap-page P FILE", "the same for page P (0 or 1)"},
    HelpRow{"text FILE", "save the visible page's text, 25 lines of 80"},
    HelpRow{"quit", "end the program as closing its window would"},
};

// The option table's list of programs for the page reads these names too, in this order.
constexpr std::array kProgramCommandNames{
    std::string_view("flyboard"), std::string_view("wayplot5"), std::string_view("glidevue")};

}  // namespace

void append_help_row(std::string& text, std::string_view what, std::string_view does) {
  // Descriptions start in one column throughout, so that the sections read as one table.
  constexpr std::size_t kColumn = 24;
  std::string line = "  " + std::string(what);
  // Two spaces of indent and at least two before the description leave 20 characters for `what`.
  // "--terminal-graphics G" has 21, so 23 + 2 is over 24: it gets a line of its own and the
  // description starts on the next.
  if (line.size() + 2 > kColumn) {
    text += line + '\n';
    line.clear();
  }
  for (;;) {
    // Pads after `what`, or makes 24 blanks once the line has been cleared, which is how a
    // description's second line is indented. With no newline left in `does`, `end` is npos, substr
    // takes the rest and the loop ends.
    line.resize(kColumn, ' ');
    const std::size_t end = does.find('\n');
    text += line + std::string(does.substr(0, end)) + '\n';
    if (end == std::string_view::npos) break;
    does.remove_prefix(end + 1);
    line.clear();
  }
}

void append_help_rows(std::string& text, std::span<const HelpRow> rows) {
  for (const HelpRow& row : rows) append_help_row(text, row.what, row.does);
}

const std::span<const HelpRow> kScriptCommands = kScriptCommandRows;
const std::span<const std::string_view> kProgramCommands = kProgramCommandNames;

std::string version_text(const ProgramInfo& info) {
  return std::string(info.command) + " (" + std::string(info.name) + ") " + SCR_VERSION + "\n";
}

std::string keys_help_text(const ProgramInfo& info, FrontEndKind front_end) {
  std::string text;
  if (!info.keys.empty()) {
    text += "Keys of " + std::string(info.name) + ":\n";
    for (const ProgramKey& key : info.keys) append_help_row(text, key.what, key.does);
    text += "\n";
  }
  text += front_end == FrontEndKind::Window     ? "Keys of the window:\n"
          : front_end == FrontEndKind::Terminal ? "Keys of the terminal:\n"
                                                : "Keys of the page:\n";
  // The vector of rows is a temporary that lives until this call returns, as long as the span over
  // it is used.
  append_help_rows(text, front_end_keys(front_end));
  text += "\nAny key closes this help.";
  return text;
}

std::string help_text(const ProgramInfo& info, Host host) {
  const bool native = host == Host::Native;
  std::string text = std::string(info.name) + " - " + std::string(info.summary) + "\n\n";
  text += usage_text(info.command, host);
  if (!info.keys.empty()) {
    text += "\nKeys of " + std::string(info.name) + ":\n";
    for (const ProgramKey& key : info.keys) append_help_row(text, key.what, key.does);
    // Natively one line, for the help to stay short: the manual page lists the buttons in full.
    if (native && !info.pad.empty()) {
      append_help_row(text, "game controller", pad_help_brief(info.pad));
    }
  }
  if (native) {
    text += "\nKeys of the window (never passed to the program):\n";
    append_help_rows(text, front_end_keys(FrontEndKind::Window));
    text += "\nKeys of the terminal (--terminal; never passed to the program):\n";
    append_help_rows(text, front_end_keys(FrontEndKind::Terminal));
  } else {
    text += "\nKeys of the page (never passed to the program):\n";
    append_help_rows(text, front_end_keys(FrontEndKind::Page));
    text += "\nA game controller's buttons:\n";
    for (const PadHelpRow& row : pad_help_rows(info.pad)) append_help_row(text, row.what, row.does);
  }
  text += std::string("\nScript commands (") + (native ? "--script" : "script=") +
          "; one a line, a blank and # start a comment):\n";
  append_help_rows(text, kScriptCommands);
  // The running program is left out and the rest joined: for flyboard, " wayplot5 and glidevue". A
  // command that is not in the list would leave all three, " flyboard, wayplot5 and glidevue".
  std::vector<std::string_view> others;
  for (std::string_view command : kProgramCommands) {
    if (command != info.command) others.push_back(command);
  }
  text += "\nThe other programs of the suite:";
  for (std::size_t i = 0; i < others.size(); ++i)
    text += (i == 0 ? " " : i + 1 == others.size() ? " and " : ", ") + std::string(others[i]);
  text += ".\n";
  return text;
}

}  // namespace scr
