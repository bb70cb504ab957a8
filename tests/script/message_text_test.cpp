#include "script/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace scr {
namespace {

TEST(MessageText, ControlCharactersAndBadBytesAreEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text, 'quotes' and \\ stay", "plain text, 'quotes' and \\ stay"},
      {"\x1b[2J\x1b]0;x\x07", "\\x1b[2J\\x1b]0;x\\x07"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      // UTF-8 characters stay; C1 controls (CSI is U+009B), stray and overlong bytes do not.
      {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9b\xab", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9b\xab"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},
      {"\x9b"
       "31m",
       "\\x9b31m"},
      {"\xc0\xaf \xe0\x80\xaf \xed\xa0\x80", "\\xc0\\xaf \\xe0\\x80\\xaf \\xed\\xa0\\x80"},
      {"cut \xe2\x80", "cut \\xe2\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      // Invisible characters show as their bytes: a byte-order mark, a zero-width space, a
      // right-to-left override, a soft hyphen, a tag; their visible neighbours (U+2010, U+2030,
      // U+FF01) stay.
      {"\xef\xbb\xbfphosphor", "\\xef\\xbb\\xbfphosphor"},
      {"a\xe2\x80\x8b"
       "b \xe2\x80\xae"
       "cba \xc2\xad \xf3\xa0\x80\x81",
       "a\\xe2\\x80\\x8bb \\xe2\\x80\\xaecba \\xc2\\xad \\xf3\\xa0\\x80\\x81"},
      {"\xe2\x80\x90 \xe2\x80\xb0 \xef\xbc\x81", "\xe2\x80\x90 \xe2\x80\xb0 \xef\xbc\x81"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_for_message(c.text), c.shown) << c.shown;
}

TEST(MessageText, LongTextIsCutAfterEightyCharacters) {
  EXPECT_EQ(escaped_for_message(std::string(80, 'a')), std::string(80, 'a'));
  // The ellipsis comes on top of the eighty characters kept.
  EXPECT_EQ(escaped_for_message(std::string(81, 'a')), std::string(80, 'a') + "…");
  EXPECT_EQ(escaped_for_message(std::string(100000, 'a')), std::string(80, 'a') + "…");
  // Characters, not bytes: an escape or a UTF-8 sequence counts as one.
  std::string escapes, accents;
  for (int i = 0; i < 81; ++i) {
    escapes += '\x1b';
    accents += "\xc3\xa9";
  }
  std::string shown_escapes, shown_accents;
  for (int i = 0; i < 80; ++i) {
    shown_escapes += "\\x1b";
    shown_accents += "\xc3\xa9";
  }
  // Eighty escapes take 320 bytes as shown, yet none is cut in the middle.
  EXPECT_EQ(escaped_for_message(escapes), shown_escapes + "…");
  EXPECT_EQ(escaped_for_message(accents), shown_accents + "…");
}

// A path is shown whole up to the longest the system takes.
TEST(MessageText, APathIsCutOnlyBeyondTheSystemsLongest) {
  const std::string path = "/home/" + std::string(300, 'u') + "/settings.ini";
  EXPECT_EQ(escaped_for_message(path, kMessagePathLimit), path);
  EXPECT_EQ(escaped_for_message(std::string(5000, 'a'), kMessagePathLimit),
            std::string(4096, 'a') + "…");
}

TEST(MessageText, QuotedAddsSingleQuotes) {
  EXPECT_EQ(quoted_for_message("a\x1b"), "'a\\x1b'");
  // Empty text still gives its pair of quotes, so a message shows that the value was empty.
  EXPECT_EQ(quoted_for_message(""), "''");
}

}  // namespace
}  // namespace scr
