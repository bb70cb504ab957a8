#include "runner/help_text.h"

#include <array>
#include <vector>

#include "runner/options.h"

namespace scr {

namespace {

constexpr std::array kWindowKeyRows{
    HelpRow{"Alt+Enter or F11", "full screen on / off"},
    HelpRow{"F12", "save the visible page as <program>-<time>.png"},
    HelpRow{"Shift+F12", "start / stop recording <program>-<time>.gif"},
    HelpRow{"Pause or Ctrl+P", "pause / resume program time and the tone"},
    HelpRow{"Ctrl+Up / Ctrl+Down", "double / halve the speed (1/64 to 64)"},
    HelpRow{"Ctrl+0", "speed back to the --speed value"},
    HelpRow{"held Ctrl+Right", "fast-forward, as fast as the machine allows"},
    HelpRow{"Ctrl+S", "integer scaling / fit to the window"},
    HelpRow{"Ctrl+Q", "quit at once, status 0"},
};

constexpr std::array kScriptCommandRows{
    HelpRow{"wait MS", "let MS milliseconds of program time pass"},
    HelpRow{"key NAME...", "press keys: Up PgUp Enter Esc F1 Alt+Q Space a ..."},
    HelpRow{"type TEXT", "type the rest of the line, one key a character"},
    HelpRow{"snap FILE", "save the visible page as a 720 x 348 PNG"},
    HelpRow{"snap-page P FILE", "the same for page P (0 or 1)"},
    HelpRow{"text FILE", "save the visible page's text, 25 lines of 80"},
    HelpRow{"quit", "end the program as closing its window would"},
};

constexpr std::array kProgramCommandNames{
    std::string_view("flyboard"), std::string_view("wayplot5"), std::string_view("glidevue")};

}  // namespace

void append_help_rows(std::string& text, std::span<const HelpRow> rows) {
  // Descriptions start in one column throughout, so that the sections read as one table.
  constexpr std::size_t kColumn = 24;
  for (const HelpRow& row : rows) {
    std::string line = "  " + std::string(row.what);
    if (line.size() + 2 > kColumn) {
      text += line + '\n';
      line.clear();
    }
    std::string_view does = row.does;
    for (;;) {
      line.resize(kColumn, ' ');
      const std::size_t end = does.find('\n');
      text += line + std::string(does.substr(0, end)) + '\n';
      if (end == std::string_view::npos) break;
      does.remove_prefix(end + 1);
      line.clear();
    }
  }
}

const std::span<const HelpRow> kWindowKeys = kWindowKeyRows;
const std::span<const HelpRow> kScriptCommands = kScriptCommandRows;
const std::span<const std::string_view> kProgramCommands = kProgramCommandNames;

std::string version_text(const ProgramInfo& info) {
  return std::string(info.command) + " (" + std::string(info.name) + ") " + SCR_VERSION + "\n";
}

std::string help_text(const ProgramInfo& info) {
  std::string text = std::string(info.name) + " - " + std::string(info.summary) + "\n\n";
  text += usage_text(info.command);
  if (!info.keys.empty()) {
    text += "\nKeys of " + std::string(info.name) + ":\n";
    append_help_rows(text, info.keys);
  }
  text += "\nKeys of the window (never passed to the program):\n";
  append_help_rows(text, kWindowKeys);
  text += "\nScript commands (--script; one a line, a blank and # start a comment):\n";
  append_help_rows(text, kScriptCommands);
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
