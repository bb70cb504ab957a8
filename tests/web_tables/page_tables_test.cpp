// The page's tables as written for it: the programs' keys with their script names, only the
// page's own keys, and each parameter in the form the page passes it on.
#include "web/tables_tool/page_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "flyboard/flyboard_info.h"
#include "glidevue/glidevue_info.h"
#include "wayplot5/wayplot5_info.h"

namespace scr {
namespace {

// Backslashes are doubled twice here, once for C++ and once for JavaScript: the expected text for
// it's is it\'s, with a single backslash before the quote.
TEST(PageTables, StringsAreJavaScriptLiteralsOnOneLine) {
  EXPECT_EQ(js_string("plain"), "'plain'");
  EXPECT_EQ(js_string("it's a \\ b"), "'it\\'s a \\\\ b'");
  // A newline turns into a space, while the carriage return below is kept as an escape.
  EXPECT_EQ(js_string("two\nlines"), "'two lines'");
  // Control characters, DEL (0x7F) included, come out as \x and two upper-case hex digits.
  EXPECT_EQ(js_string("\x01\x7F\r"), "'\\x01\\x7F\\x0D'");
  // The minus here is a multi-byte UTF-8 character; its bytes lie above 0x7F and must pass
  // unchanged, not be taken for negative chars below the space.
  EXPECT_EQ(js_string("−20 to 20"), "'−20 to 20'");
}

TEST(PageTables, HoldTheProgramsThePagesKeysAndItsParameters) {
  const ProgramInfo* const programs[] = {&flyboard::kProgramInfo, &wayplot5::kProgramInfo,
                                         &glidevue::kProgramInfo};
  const std::string script = page_tables_script(programs);
  // Each part is looked for on its own, so order is not tested, but spacing and line breaks inside
  // a part are. The Alt+Enter part closes its brace straight after the description, which shows
  // that the entry has no scriptKeys.
  for (const char* part : {
           "const PAGE_TABLES = Object.freeze({",
           "{command: 'flyboard', name: 'FLYBOARD', summary: 'demonstration flight display",
           "{command: 'wayplot5', name: 'WAYPLOT5'",
           "ended: 'WAYPLOT5 has ended',",
           "{command: 'glidevue', name: 'GLIDEVUE'",
           "{what: 'Page Up / Page Down', does: 'move the menu highlight right / left', "
           "scriptKeys: ['PgUp', 'PgDn']}",
           "scriptKeys: ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-']}",
           "{what: 'Escape', does: 'end the program (it reads no other keys)', "
           "scriptKeys: ['Esc']}",
           "{what: 'Alt+Enter', does: 'full screen on / off (also the Full screen button)'}",
           "{what: 'Pause or Ctrl+P',",
           "pad: [\n       {what: 'held B (1/2 s)', does: 'as Esc'},",
           "{what: 'held LT / RT', does: 'rewind / fast-forward, as held Ctrl+Left / Right'}",
           "'program': {flag: false, readByThePage: true}",
           "'script': {flag: false, readByThePage: true}",
           "'headless': {flag: true, readByThePage: false}",
           "'terminal': {flag: true, readByThePage: false}",
           "'speed': {flag: false, readByThePage: false}",
           "'record-pixels': {flag: false, readByThePage: false}",
           // The keys named in the buttons' titles, as the page's keys are bound.
           "'pause': 'Pause or Ctrl+P',",
           "'rewind': 'Ctrl+Left',",
           "'fullscreen': 'Alt+Enter',",
           "'record': 'Shift+F12',",
           "phosphors: ['white', 'amber', 'green'],",
       }) {
    EXPECT_NE(script.find(part), std::string::npos) << part << "\n" << script;
  }
  // substr throws if pageKeys is absent, as npos lies past the end.
  const std::string page_keys = script.substr(script.find("pageKeys"));
  // The quotes belong to the search: 'F12' does not match inside 'Shift+F12', which the page does
  // bind.
  for (const char* window_only :
       {"'F12'", "'Ctrl+S'", "'Alt+Enter or F11'", "'Ctrl+C'", "'Ctrl+R'"}) {
    EXPECT_EQ(page_keys.substr(0, page_keys.find("parameters")).find(window_only),
              std::string::npos)
        << window_only;
  }
  // Equal first and last positions mean one occurrence; the loop above has already shown there is
  // at least one.
  EXPECT_EQ(script.find("'script':"), script.rfind("'script':"));  // each name once
}

}  // namespace
}  // namespace scr
