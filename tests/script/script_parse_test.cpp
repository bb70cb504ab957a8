/*
 * Pins down the script language: which names stand for which keys, how each line becomes a
 * command, and how a faulty line is reported. Key names are tested alone first, then whole scripts
 * go through the parser and the resulting commands are compared field by field. Faults are
 * expected as a ScriptError carrying the line number and a message, so those tests fail when
 * parsing simply returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"

namespace scr {
namespace {

using Kind = ScriptCommand::Kind;

TEST(KeyFromName, NamesGiveTheKeysTheKeyboardDelivers) {
  struct Case {
    const char* name;
    Key key;
  };
  // Names of several letters match in any case, as "escape", "alt+q" and "pgdn" show, but a single
  // character is taken as typed: "Z" gives 'Z' and "a" gives 'a'. The function keys run on from
  // 59, so F2 is 60 and F10 is 68.
  const Case cases[] = {
      {"Up", Key::extended(72)},      {"Down", Key::extended(80)},
      {"Left", Key::extended(75)},    {"Right", Key::extended(77)},
      {"PgUp", Key::extended(73)},    {"PgDn", Key::extended(81)},
      {"Home", Key::extended(71)},    {"End", Key::extended(79)},
      {"Ins", Key::extended(82)},     {"Del", Key::extended(83)},
      {"Enter", Key::character(13)},  {"Esc", Key::character(27)},
      {"Tab", Key::character(9)},     {"Backspace", Key::character(8)},
      {"Space", Key::character(' ')}, {"F1", Key::extended(59)},
      {"PageUp", Key::extended(73)},  {"PageDown", Key::extended(81)},
      {"Insert", Key::extended(82)},  {"Delete", Key::extended(83)},
      {"Escape", Key::character(27)}, {"escape", Key::character(27)},
      {"F2", Key::extended(60)},      {"F10", Key::extended(68)},
      {"Alt+Q", Key::extended(16)},   {"Alt+A", Key::extended(30)},
      {"Alt+Z", Key::extended(44)},   {"alt+q", Key::extended(16)},
      {"pgdn", Key::extended(81)},    {"f2", Key::extended(60)},
      {"a", Key::character('a')},     {"Z", Key::character('Z')},
      {"7", Key::character('7')},     {"#", Key::character('#')},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = key_from_name(c.name);
    // Ends the test on a missing key, because the next line dereferences the optional.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
}

TEST(KeyFromName, RefusesWhatNoKeyIsCalled) {
  // Near misses: function numbers outside 1 to 10, a leading zero, trailing characters, and Alt
  // with anything but one letter. A lone blank is refused although the name "Space" gives that
  // key, and so are the control characters.
  for (const char* name : {"", "F0", "F11", "F01", "F1x", "Alt+", "Alt+1", "Alt+QQ", "Upp", "ab",
                           "\x01", "\x7f", " "}) {
    EXPECT_FALSE(key_from_name(name).has_value()) << '"' << name << '"';
  }
}

TEST(ParseScript, ReadsEveryCommandWithItsLine) {
  const Script script = parse_script(
      "# a comment\n"
      "\n"
      "wait 250\n"
      "  key Up F1 Alt+Q x\r\n"
      "type a b \n"
      "wait 0.5\n"
      "snap out/first.png\n"
      "snap-page 1 page one.png\n"
      "text dump.txt\n"
      "quit\n");
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].wait_us, 250000);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Keys);
  EXPECT_EQ(c[1].line, 4);
  EXPECT_EQ(c[1].keys, (std::vector<Key>{Key::extended(72), Key::extended(59), Key::extended(16),
                                         Key::character('x')}));
  // "type" keeps every character after the one blank, trailing blanks included.
  EXPECT_EQ(c[2].kind, Kind::Keys);
  EXPECT_EQ(c[2].keys, (std::vector<Key>{Key::character('a'), Key::character(' '),
                                         Key::character('b'), Key::character(' ')}));
  // Waits are written in milliseconds and kept in microseconds, so 0.5 becomes 500.
  EXPECT_EQ(c[3].wait_us, 500);
  EXPECT_EQ(c[4].kind, Kind::Snap);
  EXPECT_EQ(c[4].path, "out/first.png");
  EXPECT_EQ(c[5].kind, Kind::SnapPage);
  EXPECT_EQ(c[5].page, 1);
  // A file name runs on past inner blanks; only the page number is split off in front of it.
  EXPECT_EQ(c[5].path, "page one.png");
  EXPECT_EQ(c[6].kind, Kind::Text);
  EXPECT_EQ(c[6].path, "dump.txt");
  EXPECT_EQ(c[7].kind, Kind::Quit);
  EXPECT_EQ(c[7].line, 10);
}

TEST(ParseScript, WaitsRoundToWholeMicroseconds) {
  struct Case {
    const char* text;
    int64_t us;
  };
  // 1.0005 ms is 1000.5 microseconds and rounds up to 1001. The point may have digits on one side
  // only, and the last case, a whole day, needs more than 32 bits.
  for (const Case& c :
       {Case{"wait 0", 0}, Case{"wait 17", 17000}, Case{"wait 1.0005", 1001}, Case{"wait .25", 250},
        Case{"wait 3.", 3000}, Case{"wait 86400000", 86400000000}}) {
    const Script script = parse_script(c.text);
    ASSERT_EQ(script.commands.size(), 1u) << c.text;
    EXPECT_EQ(script.commands[0].wait_us, c.us) << c.text;
  }
}

TEST(ParseScript, BadLinesNameTheirLineAndTheFault) {
  using namespace std::string_view_literals;
  struct Case {
    // A string_view, not a C string, so that the cases with a NUL inside keep the bytes after it.
    std::string_view text;
    int line;
    const char* mentions;
  };
  // The literal starting with \x9b is split in two because a hex escape takes in every hex digit
  // that follows, and the 3 and 1 would otherwise become part of it.
  const Case cases[] = {
      {"wait 10\njump 3\n", 2, "unknown command 'jump'"},
      {"wait -5", 1, "wait"},
      {"wait 1e3", 1, "wait"},
      {"wait", 1, "wait"},
      {"wait 10 ms", 1, "wait"},
      {"wait 99999999999999999999", 1, "too long"},
      {"\n\nkey Up Sideways", 3, "unknown key name 'Sideways'"},
      {"key", 1, "key"},
      {"type", 1, "type"},
      {"type \t", 1, "printable"},
      {"snap", 1, "file name"},
      {"snap-page 2 x.png", 1, "page 0 or 1"},
      {"snap-page 1", 1, "file name"},
      {"text   ", 1, "file name"},
      {"quit now", 1, "quit"},
      {"Wait 10", 1, "unknown command"},
      // A comment needs a blank before its '#'; a '#' not at the end of a key line starts one.
      {"wait 10#x", 1, "wait"},
      {"key b#c", 1, "unknown key name 'b#c'"},
      {"key # Up", 1, "key needs at least one key name"},
      {"quit#", 1, "unknown command 'quit#'"},
      // Text from the script is shown escaped and cut.
      {"key \x1b[2J", 1, "unknown key name '\\x1b[2J'"},
      {"\x9b"
       "31mjump",
       1, "unknown command '\\x9b31mjump'"},
      // A NUL would cut a file name short on its way to the system; it is refused anywhere.
      {"wait 1\nsnap a\0b.png\n"sv, 2, "a NUL byte in the line"},
      {"text \0\n"sv, 1, "a NUL byte in the line"},
      {"# a comment \0\nquit"sv, 1, "a NUL byte in the line"},
  };
  for (const Case& c : cases) {
    try {
      parse_script(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      // Only a part of the message has to match, so the wording around it may change without
      // breaking these cases.
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.text << " -> " << e.what();
    }
  }
}

TEST(ParseScript, ACommentMayFollowACommand) {
  // In a key line the position of '#' decides: "#turn" has more text after it and starts a
  // comment, while a '#' with nothing but blanks behind it is a key, even as the only one. A tab
  // separates key names as a blank does.
  const Script script = parse_script(
      "wait 250 # a quarter second\n"
      "key Up\tDown #turn\n"
      "key a #\n"
      "key # \n"
      "type x # y\n"
      "snap out.png   # the first picture\n"
      "snap-page 1 p.png # page one\n"
      "text t.txt #\n"
      "quit # done\n");
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].wait_us, 250000);
  EXPECT_EQ(c[1].keys, (std::vector<Key>{Key::extended(72), Key::extended(80)}));
  // A '#' that ends a key line is the key.
  EXPECT_EQ(c[2].keys, (std::vector<Key>{Key::character('a'), Key::character('#')}));
  EXPECT_EQ(c[3].keys, (std::vector<Key>{Key::character('#')}));
  // The five keys are x, blank, '#', blank and y.
  EXPECT_EQ(c[4].keys.size(), 5u);  // "type" text runs to the end of the line
  EXPECT_EQ(c[4].keys[2], Key::character('#'));
  EXPECT_EQ(c[5].path, "out.png");
  EXPECT_EQ(c[6].path, "p.png");
  EXPECT_EQ(c[7].path, "t.txt");
  EXPECT_EQ(c[8].kind, Kind::Quit);
}

TEST(ParseScript, LongNamesAreCutInMessages) {
  try {
    parse_script("key " + std::string(5000, 'k'));
    ADD_FAILURE() << "accepted";
  } catch (const ScriptError& e) {
    // Of the 5000 letters 80 are shown, then an ellipsis inside the quotes. The whole message is
    // compared here, including the line prefix.
    EXPECT_EQ(std::string(e.what()), "line 1: unknown key name '" + std::string(80, 'k') + "…'");
  }
}

TEST(ParseScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  EXPECT_TRUE(parse_script("").commands.empty());
  // The last line holds just a carriage return and must count as empty, not as an unknown command.
  EXPECT_TRUE(parse_script("\n# nothing\n   # indented\n\r\n").commands.empty());
}

}  // namespace
}  // namespace scr
