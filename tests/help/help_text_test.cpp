// --help against the key tables it is made from, and the README's tables against the same.
#include "runner/help_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "wayplot5/wayplot5_info.h"

namespace scr {
namespace {

const ProgramInfo* const kPrograms[] = {&flyboard::kProgramInfo, &wayplot5::kProgramInfo,
                                        &glidevue::kProgramInfo};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

// A line starts with the row's keys (or command), and what it does follows them.
bool shows_row(const std::string& help, const HelpRow& row) {
  const std::string start = "\n  " + std::string(row.what) + "  ";
  const std::string start_alone = "\n  " + std::string(row.what) + "\n";
  return (help.find(start) != std::string::npos || help.find(start_alone) != std::string::npos) &&
         squeezed(help).find(squeezed(std::string(row.what) + " " + std::string(row.does) +
                                      "\n")) != std::string::npos;
}

TEST(HelpText, ShowsTheProgramItsKeysTheWindowsKeysAndTheScriptCommands) {
  for (const ProgramInfo* info : kPrograms) {
    const std::string help = help_text(*info);
    const std::vector<std::string> lines = lines_of(help);
    EXPECT_LT(lines.size(), 60u) << info->name;
    for (const std::string& line : lines) EXPECT_LE(columns(line), 80u) << line;
    EXPECT_EQ(lines.at(0), std::string(info->name) + " - " + std::string(info->summary));
    EXPECT_NE(help.find("Usage: " + std::string(info->command) + " [OPTION]..."),
              std::string::npos);
    EXPECT_FALSE(info->keys.empty()) << info->name;
    for (const HelpRow& row : info->keys) EXPECT_TRUE(shows_row(help, row)) << row.what;
    for (const HelpRow& row : kWindowKeys) EXPECT_TRUE(shows_row(help, row)) << row.what;
    for (const HelpRow& row : kScriptCommands) EXPECT_TRUE(shows_row(help, row)) << row.what;
    // The other two programs by name, not this one.
    std::string others;
    for (const ProgramInfo* other : kPrograms) {
      if (other == info) continue;
      others += (others.empty() ? "" : " and ") + std::string(other->command);
    }
    EXPECT_NE(help.find("The other programs of the suite: " + others + ".\n"), std::string::npos)
        << help;
  }
}

TEST(HelpText, SaysWhatSpeedMeans) {
  const std::string help = help_text(flyboard::kProgramInfo);
  for (const char* words : {"F times real time", "1/64 to 64", "default\n",
                            "program time is the same", "headless ignores it"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
}

// The first table after the heading: the first cell of each row, without Markdown.
std::vector<std::string> first_column_after(const std::vector<std::string>& readme,
                                            const std::string& heading) {
  std::size_t i = 0;
  while (i < readme.size() && readme[i].rfind(heading, 0) != 0) ++i;
  // Within the section: no further heading before the table.
  for (++i; i < readme.size() && readme[i].rfind("|", 0) != 0; ++i) {
    if (readme[i].rfind("#", 0) == 0) return {};
  }
  std::vector<std::string> cells;
  for (i += 2; i < readme.size() && readme[i].rfind("|", 0) == 0; ++i) {
    std::string cell;
    for (std::size_t j = 1; j < readme[i].size(); ++j) {
      const char c = readme[i][j];
      if (c == '\\' && j + 1 < readme[i].size() && readme[i][j + 1] == '|') {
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

std::vector<std::string> whats(std::span<const HelpRow> rows) {
  std::vector<std::string> out;
  for (const HelpRow& row : rows) out.emplace_back(row.what);
  return out;
}

TEST(HelpText, TheReadmesTablesListTheSameKeysAndCommands) {
  std::ifstream in(README_PATH);
  ASSERT_TRUE(in) << README_PATH;
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> readme = lines_of(text.str());
  for (const ProgramInfo* info : kPrograms) {
    EXPECT_EQ(first_column_after(readme, "### " + std::string(info->name)), whats(info->keys))
        << info->name;
  }
  EXPECT_EQ(first_column_after(readme, "### The window"), whats(kWindowKeys));
  EXPECT_EQ(first_column_after(readme, "## Script language"), whats(kScriptCommands));
}

}  // namespace
}  // namespace scr
