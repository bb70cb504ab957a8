// --help against the key tables it is made from, and the tables in the README and docs/ against
// the same.
#include "runner/help_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "platform/common/pad_controls.h"
#include "runner/key_tables.h"
#include "runner/option_table.h"
#include "script/script.h"
#include "tests/support/files.h"
#include "wayplot5/wayplot5_info.h"

namespace scr {
namespace {

// The order counts: the line about the other programs is expected to name them in this order, so
// the help of wayplot5 must say "flyboard and glidevue". The entries are pointers so that a
// program can be told from the others by its address.
const ProgramInfo* const kPrograms[] = {&flyboard::kProgramInfo, &wayplot5::kProgramInfo,
                                        &glidevue::kProgramInfo};

// A line end at the very end of the text adds no empty last line, and an empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts characters rather than bytes: in UTF-8 the continuation bytes have the form 10xxxxxx and
// are skipped, so a letter stored as C3 A9 counts once.
std::size_t columns(const std::string& line) {
  std::size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Runs of blanks and line ends as one blank.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    // A blank is added only after a character that is not one, so leading blanks vanish and a
    // trailing run leaves a single blank.
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

// A line starts with the row's keys (or command), and what it does follows them.
bool shows_row(const std::string& help, std::string_view what, std::string_view does) {
  // The keys stand at an indent of two and are followed either by two blanks or, when the
  // description starts on the next line, by the line end.
  const std::string start = "\n  " + std::string(what) + "  ";
  const std::string start_alone = "\n  " + std::string(what) + "\n";
  // The layout is checked on the raw text and the wording on the squeezed one, where a wrapped
  // description reads as one line. The final line end turns into a blank, so a description ending
  // in "file" is not found in one ending in "files".
  return (help.find(start) != std::string::npos || help.find(start_alone) != std::string::npos) &&
         squeezed(help).find(squeezed(std::string(what) + " " + std::string(does) + "\n")) !=
             std::string::npos;
}

// The usage is spelled as the host takes it, so the same option is looked for in a different form
// on the page.
bool shows_option(const std::string& help, const OptionRow& row, Host host) {
  return shows_row(help, option_usage(row, host), row.help);
}

void expect_common_parts(const ProgramInfo& info, const std::string& help) {
  const std::vector<std::string> lines = lines_of(help);
  // A help to read through, not a manual (the manual pages are that): a few screens at most,
  // with room for the front ends' keys and the game controller's line.
  EXPECT_LT(lines.size(), 100u) << info.name;
  for (const std::string& line : lines) EXPECT_LE(columns(line), 80u) << line;
  EXPECT_EQ(lines.at(0), std::string(info.name) + " - " + std::string(info.summary));
  EXPECT_FALSE(info.keys.empty()) << info.name;
  for (const ProgramKey& key : info.keys)
    EXPECT_TRUE(shows_row(help, key.what, key.does)) << key.what;
  for (const HelpRow& row : kScriptCommands)
    EXPECT_TRUE(shows_row(help, row.what, row.does)) << row.what;
  // The other two programs by name, not this one.
  std::string others;
  for (const ProgramInfo* other : kPrograms) {
    if (other == &info) continue;
    others += (others.empty() ? "" : " and ") + std::string(other->command);
  }
  EXPECT_NE(help.find("The other programs of the suite: " + others + ".\n"), std::string::npos)
      << help;
}

TEST(HelpText, ShowsTheProgramItsKeysTheWindowsAndTheTerminalsKeysAndTheScriptCommands) {
  for (const ProgramInfo* info : kPrograms) {
    const std::string help = help_text(*info);
    expect_common_parts(*info, help);
    EXPECT_NE(help.find("Usage: " + std::string(info->command) + " [OPTION]..."),
              std::string::npos);
    // The native help covers both front ends at once, so the rows of both must be in it.
    for (const FrontEndKind front_end : {FrontEndKind::Window, FrontEndKind::Terminal}) {
      for (const HelpRow& row : front_end_keys(front_end)) {
        EXPECT_TRUE(shows_row(help, row.what, row.does)) << row.what;
      }
    }
    for (const OptionRow& row : option_rows()) {
      // Compares two truth values, so it fails both when a native option is missing and when an
      // option of the page alone is shown.
      EXPECT_EQ(shows_option(help, row, Host::Native), row.applies != Applies::Page) << row.name;
    }
  }
}

// The help over the picture (F10) lists the program's keys and that front end's, from the rows
// --help lists them with, and no other front end's.
TEST(HelpText, TheHelpOverThePictureIsTheProgramsAndTheFrontEndsKeys) {
  for (const ProgramInfo* info : kPrograms) {
    for (const FrontEndKind front_end : {FrontEndKind::Window, FrontEndKind::Terminal}) {
      const std::string help = "\n" + keys_help_text(*info, front_end);
      for (const ProgramKey& key : info->keys) {
        EXPECT_TRUE(shows_row(help, key.what, key.does)) << key.what;
      }
      for (const HelpRow& row : front_end_keys(front_end)) {
        EXPECT_TRUE(shows_row(help, row.what, row.does)) << row.what;
      }
      const bool window = front_end == FrontEndKind::Window;
      EXPECT_EQ(help.find("\n  Ctrl+S  ") != std::string::npos, window);   // the window's only
      EXPECT_EQ(help.find("\n  Ctrl+Z  ") != std::string::npos, !window);  // the terminal's only
      EXPECT_EQ(help.find("\n  --"), std::string::npos) << "no options";
    }
  }
}

// The page's help lists what the page does and nothing only a native program has.
TEST(HelpText, ThePagesHelpShowsOnlyThePagesKeysAndParameters) {
  for (const ProgramInfo* info : kPrograms) {
    const std::string help = help_text(*info, Host::Page);
    expect_common_parts(*info, help);
    for (const HelpRow& row : front_end_keys(FrontEndKind::Page)) {
      EXPECT_TRUE(shows_row(help, row.what, row.does)) << row.what;
    }
    for (const OptionRow& row : option_rows()) {
      // The mirror of the native check: options for native programs alone must be absent here.
      EXPECT_EQ(shows_option(help, row, Host::Page), row.applies != Applies::Native) << row.name;
    }
    // F12 stays the browser's; Shift+F12 records on the page as in the window.
    for (const char* absent : {"F12  ", "Ctrl+S", "F11", "Ctrl+C", "--terminal",
                               "terminal=", "--record", "record=", "bell", "--"}) {
      // Only the start of a row counts, so the same words may still occur inside a description.
      // The last entry, "--", rules out rows that begin with two dashes.
      EXPECT_EQ(help.find(std::string("\n  ") + absent), std::string::npos) << absent;
    }
    EXPECT_NE(help.find("\n  speed=F  "), std::string::npos) << help;
    EXPECT_NE(help.find("\n  headless=1  "), std::string::npos) << help;
  }
}

// A game controller's buttons are listed for the keys the program reads: natively in one line
// among the program's keys, on the page one a line with the page's own pad controls. A program
// without arrows has no d-pad; a key that ends the program is marked held.
TEST(HelpText, ListsTheGameControllersButtonsForTheKeysTheProgramReads) {
  struct Case {
    const ProgramInfo* info;
    std::string line;
    std::vector<std::pair<std::string, std::string>> rows;
  };
  const std::vector<Case> cases{
      {&flyboard::kProgramInfo,
       "d-pad: arrows, A: Enter, LB/RB: PgUp/PgDn, held B: Alt+Q",
       {{"d-pad or left stick", "as Up / Down / Left / Right, repeating while held"},
        {"A", "as Enter"},
        {"held B (1/2 s)", "as Alt+Q"}}},
      {&wayplot5::kProgramInfo, "A: Enter, B: Backspace", {{"B", "as Backspace"}}},
      {&glidevue::kProgramInfo, "held B: Esc", {{"held B (1/2 s)", "as Esc"}}},
  };
  for (const Case& c : cases) {
    const std::string native = help_text(*c.info);
    EXPECT_TRUE(shows_row(native, "game controller", c.line)) << native;
    const std::string page = help_text(*c.info, Host::Page);
    EXPECT_EQ(page.find("game controller  "), std::string::npos) << page;
    for (const auto& [what, does] : c.rows) EXPECT_TRUE(shows_row(page, what, does)) << what;
    for (const PadHelpRow& row : pad_help_rows({})) {
      EXPECT_TRUE(shows_row(page, row.what, row.does)) << row.what;
    }
    const std::string pad = page.substr(page.find("A game controller's buttons:"));
    EXPECT_EQ(pad.find("d-pad") != std::string::npos, c.info == &flyboard::kProgramInfo);
  }
}

TEST(HelpText, SaysWhatSpeedMeans) {
  const std::string help = help_text(flyboard::kProgramInfo);
  // These are looked for in the raw text, so each piece must stand unbroken within one line, and
  // "default" must end its line.
  for (const char* words : {"F times real time", "1/64 to 64", "default\n",
                            "program time is the same", "headless ignores it"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
}

// A page makes a button of each script key, so each must be a name the script's `key` takes.
TEST(HelpText, EachProgramKeyNamesTheScriptKeysItStandsFor) {
  // The script keys expected for each program, found by its command name. A program added to
  // kPrograms needs an entry here, or the lookup with at() throws.
  const std::map<std::string_view, std::set<std::string>> reads{
      {"flyboard", {"Left", "Right", "Up", "Down", "PgUp", "PgDn", "Enter", "Alt+Q", "F2"}},
      {"wayplot5",
       {"F1", "F2", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "Backspace",
        "Enter"}},
      {"glidevue", {"Esc"}},
  };
  for (const ProgramInfo* info : kPrograms) {
    std::set<std::string> named;
    for (const ProgramKey& key : info->keys) {
      // script_keys is a list separated by blanks, and one row may stand for several keys. A key
      // named in two rows is counted once in the set.
      std::istringstream words{std::string(key.script_keys)};
      int in_row = 0;
      for (std::string word; words >> word; ++in_row) {
        EXPECT_TRUE(key_from_name(word).has_value()) << info->name << ": " << word;
        named.insert(word);
      }
      // A row without a script key would give the page no button for it.
      EXPECT_GT(in_row, 0) << info->name << ": " << key.what;
    }
    // The sets must be equal, so a key too many fails as well as one too few.
    EXPECT_EQ(named, reads.at(info->command)) << info->name;
  }
}

// The first table after the heading: the first cell of each row, without Markdown.
std::vector<std::string> first_column_from(const std::vector<std::string>& lines, std::size_t i) {
  // Within the section: no further heading before the table.
  for (++i; i < lines.size() && lines[i].rfind("|", 0) != 0; ++i) {
    if (lines[i].rfind("#", 0) == 0) return {};
  }
  std::vector<std::string> cells;
  for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
    std::string cell;
    for (std::size_t j = 1; j < lines[i].size(); ++j) {
      const char c = lines[i][j];
      if (c == '\\' && j + 1 < lines[i].size() && lines[i][j + 1] == '|') {
        cell += '|';
        ++j;
      } else if (c == '|') {
        break;
      } else if (c != '`') {
        cell += c;
      }
    }
    cells.push_back(cell.substr(1, cell.size() - 2));  // the blank on either side
  }
  return cells;
}

// A user's documents: the README and every guide in docs/, wherever a section has moved.
struct Document {
  std::string name;
  std::vector<std::string> lines;
};

std::vector<Document> documents() {
  const std::filesystem::path root = SOURCE_DIR;
  std::vector<Document> out{
      {"README.md", lines_of(testing_support::read_file(root / "README.md"))}};
  for (const auto& entry : std::filesystem::directory_iterator(root / "docs")) {
    if (entry.path().extension() != ".md") continue;
    out.push_back({"docs/" + entry.path().filename().string(),
                   lines_of(testing_support::read_file(entry.path()))});
  }
  return out;
}

// Each table under a heading (of any level) that starts with `title`, with where it is.
std::vector<std::pair<std::string, std::vector<std::string>>> tables_under(
    const std::vector<Document>& docs, const std::string& title) {
  std::vector<std::pair<std::string, std::vector<std::string>>> tables;
  for (const Document& doc : docs) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
      const std::string& line = doc.lines[i];
      const std::size_t hashes = line.find_first_not_of('#');
      if (hashes == 0 || hashes == std::string::npos || line.compare(hashes, 1, " ") != 0 ||
          line.compare(hashes + 1, title.size(), title) != 0) {
        continue;
      }
      std::vector<std::string> cells = first_column_from(doc.lines, i);
      if (!cells.empty()) tables.emplace_back(doc.name + ":" + std::to_string(i + 1), cells);
    }
  }
  return tables;
}

// Works for program keys, front-end keys and script commands alike, as it needs only a `what` in
// each row. The order is kept, so the README must list its rows in the same order as the tables.
template <class Row>
std::vector<std::string> whats(const Row& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.emplace_back(row.what);
  return out;
}

// Every table of the section is the help's; and there is one somewhere.
void expect_tables(const std::vector<Document>& docs, const std::string& title,
                   const std::vector<std::string>& rows) {
  const auto tables = tables_under(docs, title);
  EXPECT_FALSE(tables.empty()) << "no table under a heading \"" << title << "\"";
  for (const auto& [where, cells] : tables) EXPECT_EQ(cells, rows) << where;
}

TEST(HelpText, TheDocumentsTablesListTheSameKeysAndCommands) {
  const std::vector<Document> docs = documents();
  ASSERT_GE(docs.size(), 2U);
  for (const ProgramInfo* info : kPrograms)
    expect_tables(docs, std::string(info->name), whats(info->keys));
  expect_tables(docs, "The window", whats(front_end_keys(FrontEndKind::Window)));
  expect_tables(docs, "The terminal", whats(front_end_keys(FrontEndKind::Terminal)));
  expect_tables(docs, "In a web browser", whats(front_end_keys(FrontEndKind::Page)));
  expect_tables(docs, "Script language", whats(kScriptCommands));
}

// The options a table's first column spells ("-h, --help, --version", "--scale N").
std::set<std::string> options_named(const std::vector<std::string>& cells) {
  std::set<std::string> named;
  for (const std::string& cell : cells) {
    std::istringstream words(cell);
    for (std::string word; words >> word;) {
      if (word.back() == ',') word.pop_back();
      if (word.size() > 1 && word[0] == '-') named.insert(word);
    }
  }
  return named;
}

TEST(HelpText, TheDocumentsOptionTableHasEveryOptionTheCommandLineTakes) {
  std::set<std::string> options;
  for (const OptionRow& row : option_rows()) {
    if (!applies_on(row, Host::Native)) continue;
    options.insert("--" + std::string(row.name));
    if (!row.short_name.empty()) options.insert(std::string(row.short_name));
  }
  const auto tables = tables_under(documents(), "Command line");
  ASSERT_FALSE(tables.empty()) << "no table under a heading \"Command line\"";
  for (const auto& [where, cells] : tables) EXPECT_EQ(options_named(cells), options) << where;
}

}  // namespace
}  // namespace scr
