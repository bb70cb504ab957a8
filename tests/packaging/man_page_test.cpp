// The manual pages as built: groff reads them without a warning, and what it prints lists every
// option, key and script command of the tables --help is made of (read here from the tables).
#include "packaging/man/man_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "platform/common/pad_controls.h"
#include "runner/help_text.h"
#include "runner/key_tables.h"
#include "runner/option_table.h"
#include "runner/saved_settings.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "wayplot5/wayplot5_info.h"

namespace scr {
namespace {

const ProgramInfo* const kPrograms[] = {&flyboard::kProgramInfo, &wayplot5::kProgramInfo,
                                        &glidevue::kProgramInfo};

struct Groff {
  int status = -1;
  std::string out, err;
};

// groff on the page with the man macros and every warning; `args` choose the output.
Groff groff(const std::string& page_path, std::vector<std::string> args) {
  const testing_support::TempFolder folder("man");
  args.insert(args.begin(), {"-man", "-ww"});
  args.push_back(page_path);
  Groff result;
  result.status =
      testing_support::run_process("/usr/bin/groff", args, folder.path(),
                                   {.out = folder.file("out.txt"), .err = folder.file("err.txt")});
  result.out = testing_support::read_file(folder.file("out.txt"));
  result.err = testing_support::read_file(folder.file("err.txt"));
  return result;
}

// The page as a reader sees it, in lines long enough and unhyphenated so that each row reads
// whole, with runs of blanks as one and none at the start of a line.
std::string rendered(const std::string& page_path) {
  const Groff g = groff(page_path, {"-Tutf8", "-P-cbou", "-rLL=250n", "-rHY=0"});
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(g.err, "");
  std::string out;
  for (const char c : g.out) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank || (!out.empty() && out.back() != ' ' && out.back() != '\n')) out += blank ? ' ' : c;
  }
  return out;
}

// The help's two columns as the page prints them: the first, then the second filled after it,
// on the same line or the next.
bool shows(const std::string& text, std::string_view what, std::string_view does) {
  std::string words(does);
  for (char& c : words) c = c == '\n' ? ' ' : c;
  const std::string head = "\n" + std::string(what);
  return text.find(head + " " + words + "\n") != std::string::npos ||
         text.find(head + "\n" + words + "\n") != std::string::npos;
}

std::string page_path(const ProgramInfo& info) {
  return std::string(MAN_DIR) + "/" + std::string(info.command) + ".6";
}

TEST(ManPage, GroffReadsEachPageWithoutAWarning) {
  for (const ProgramInfo* info : kPrograms) {
    const Groff g = groff(page_path(*info), {"-z"});
    EXPECT_EQ(g.status, 0) << info->command;
    EXPECT_EQ(g.err, "") << info->command;
  }
}

TEST(ManPage, ListsEveryOptionKeyAndScriptCommandOfTheHelp) {
  for (const ProgramInfo* info : kPrograms) {
    SCOPED_TRACE(info->command);
    const std::string text = rendered(page_path(*info));
    EXPECT_NE(text.find("\nNAME\n" + std::string(info->command) + " - " +
                        std::string(info->summary) + "\n"),
              std::string::npos);
    for (const OptionRow& row : option_rows()) {
      // The page's parameters are not the program's: only what the command line takes.
      EXPECT_EQ(shows(text, option_usage(row, Host::Native), row.help),
                applies_on(row, Host::Native))
          << row.name;
    }
    for (const ProgramKey& key : info->keys)
      EXPECT_TRUE(shows(text, key.what, key.does)) << key.what;
    for (const FrontEndKind front_end : {FrontEndKind::Window, FrontEndKind::Terminal}) {
      for (const HelpRow& row : front_end_keys(front_end)) {
        EXPECT_TRUE(shows(text, row.what, row.does)) << row.what;
      }
    }
    for (const PadHelpRow& row : pad_help_rows(info->pad))
      EXPECT_TRUE(shows(text, row.what, row.does)) << row.what;
    for (const HelpRow& row : kScriptCommands)
      EXPECT_TRUE(shows(text, row.what, row.does)) << row.what;
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "SCRIPTS",
                                "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(text.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
    }
    EXPECT_NE(text.find("\n$XDG_CONFIG_HOME/" + std::string(kSettingsFolder) + "/" +
                        std::string(kSettingsFile) + "\n"),
              std::string::npos);
    for (const ProgramInfo* other : kPrograms) {
      EXPECT_EQ(text.find(std::string(other->command) + "(6)") != std::string::npos, other != info)
          << other->command;
    }
  }
}

// Table text comes out as written, whatever roff would make of it: requests at the start of a
// line, backslashes, dashes and characters beyond ASCII.
TEST(ManPage, TableTextIsPrintedLiterally) {
  const ProgramKey keys[] = {
      {".TH starts a line", "a \\fB backslash and --dashes", "Esc"},
      {"'so quoted", "times \xC3\x97 and a dash \xE2\x80\x93 too", "Esc"},
  };
  const ProgramInfo info{.name = "PROBE", .command = "probe", .summary = "a \\ test", .keys = keys};
  const man::ProgramProse prose{"probe", "A probe.", "An example:", "probe"};
  const testing_support::TempFolder folder("man_literal");
  testing_support::write_file(folder.file("probe.6"),
                              man::man_page(info, prose, {"1", "2000-01-01"}));
  const std::string text = rendered(folder.file("probe.6"));
  for (const ProgramKey& key : keys) EXPECT_TRUE(shows(text, key.what, key.does)) << key.what;
  EXPECT_NE(text.find("probe - a \\ test\n"), std::string::npos);
}

}  // namespace
}  // namespace scr
