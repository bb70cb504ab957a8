// Bytes from a terminal in raw mode become the keys the window delivers.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace scr {
namespace {

Key ext(uint8_t s) {
  return Key::extended(s);
}
Key ch(uint8_t c) {
  return Key::character(c);
}

TerminalInput decode_all(std::string_view bytes, bool escape_quits = false) {
  KeyDecoder decoder(escape_quits);
  TerminalInput out;
  decoder.feed(bytes, 0, out);
  decoder.expire(KeyDecoder::kEscapeTimeoutUs, out);
  return out;
}

using Events = std::vector<TerminalEvent>;

std::string describe(const Events& events) {
  std::string s;
  for (const TerminalEvent& event : events) {
    if (const Key* k = std::get_if<Key>(&event)) {
      s += "(" + std::to_string(k->ch) + "," + std::to_string(k->scan) + ")";
    } else if (const Control* c = std::get_if<Control>(&event)) {
      s += "[control " + std::to_string(static_cast<int>(*c)) + "]";
    } else {
      s += "[suspend]";
    }
  }
  return s;
}

bool ends_the_run(const TerminalInput& in) {
  for (const TerminalEvent& event : in.events) {
    if (event == TerminalEvent{Control::Quit} || event == TerminalEvent{Control::EndProgram}) {
      return true;
    }
  }
  return false;
}

TEST(TerminalKeys, EverySequenceGivesTheWindowsKey) {
  struct Row {
    std::string bytes;
    Events events;
  };
  const std::vector<Row> rows{
      {"a", {ch('a')}},
      {"Z", {ch('Z')}},
      {" ", {ch(' ')}},
      {"~", {ch('~')}},
      {"\r", {ch(ascii::kEnter)}},
      {"\x7f", {ch(ascii::kBackspace)}},
      {"\b", {ch(ascii::kBackspace)}},
      {"\t", {ch(ascii::kTab)}},
      {"\x1b", {ch(ascii::kEscape)}},
      {"\x1b[A", {ext(scan::kUp)}},
      {"\x1b[B", {ext(scan::kDown)}},
      {"\x1b[C", {ext(scan::kRight)}},
      {"\x1b[D", {ext(scan::kLeft)}},
      {"\x1bOA", {ext(scan::kUp)}},  // application cursor keys
      {"\x1bOB", {ext(scan::kDown)}},
      {"\x1bOC", {ext(scan::kRight)}},
      {"\x1bOD", {ext(scan::kLeft)}},
      {"\x1b[H", {ext(scan::kHome)}},
      {"\x1b[F", {ext(scan::kEnd)}},
      {"\x1bOH", {ext(scan::kHome)}},
      {"\x1bOF", {ext(scan::kEnd)}},
      {"\x1b[1~", {ext(scan::kHome)}},
      {"\x1b[4~", {ext(scan::kEnd)}},
      {"\x1b[7~", {ext(scan::kHome)}},
      {"\x1b[8~", {ext(scan::kEnd)}},
      {"\x1b[5~", {ext(scan::kPageUp)}},
      {"\x1b[6~", {ext(scan::kPageDown)}},
      {"\x1b[2~", {ext(scan::kInsert)}},
      {"\x1b[3~", {ext(scan::kDelete)}},
      {"\x1bOP", {ext(scan::function_key(1))}},
      {"\x1bOQ", {ext(scan::function_key(2))}},
      {"\x1bOR", {ext(scan::function_key(3))}},
      {"\x1bOS", {ext(scan::function_key(4))}},
      {"\x1b[11~", {ext(scan::function_key(1))}},
      {"\x1b[12~", {ext(scan::function_key(2))}},
      {"\x1b[13~", {ext(scan::function_key(3))}},
      {"\x1b[14~", {ext(scan::function_key(4))}},
      {"\x1b[15~", {ext(scan::function_key(5))}},
      {"\x1b[17~", {ext(scan::function_key(6))}},
      {"\x1b[18~", {ext(scan::function_key(7))}},
      {"\x1b[19~", {ext(scan::function_key(8))}},
      {"\x1b[20~", {ext(scan::function_key(9))}},
      {"\x1b[21~", {ext(scan::function_key(10))}},
      {"\x1bq", {ext(scan::kAltQ)}},
      {"\x1bQ", {ext(scan::kAltQ)}},
      {"\x1b"
       "a",
       {ext(scan::alt_letter('a'))}},
      // Modifiers are dropped, as the window gives Up for Shift+Up and Left for Ctrl+Left;
      // Ctrl+Up, Ctrl+Down and Ctrl+Right ask something of the run, never of the program.
      {"\x1b[1;2A", {ext(scan::kUp)}},
      {"\x1b[1;5D", {Control::RewindToggle}},
      {"\x1b[1;5H", {Control::ToStart}},
      {"\x1b[1;5F", {ext(scan::kEnd)}},
      {"\x1b[1;5A", {Control::SpeedUp}},
      {"\x1b[1;5B", {Control::SpeedDown}},
      {"\x1b[1;6C", {Control::FastForwardToggle}},
      {"\x10", {Control::TogglePause}},  // Ctrl+P
      {"\x12", {Control::SpeedReset}},   // Ctrl+R: Ctrl+0 comes as a plain 0
      {"\x1b[1;5Ca", {Control::FastForwardToggle, ch('a')}},
      {"\x1b[1;2P", {ext(scan::function_key(1))}},
      {"\x1b[5;3~", {ext(scan::kPageUp)}},
      // What means nothing to the programs gives nothing, and does not swallow what follows.
      {"\x1b[99~x", {ch('x')}},
      {"\x1b[?1;2cx", {ch('x')}},
      {"\x1b"
       "1x",
       {ch('x')}},
      {"\x03", {Control::Quit}},
      {"\x1a", {Suspend{}}},  // Ctrl+Z
      {"\x01\x7f", {ch(ascii::kBackspace)}},
      // xterm's 8-bit meta in UTF-8 (until the terminal says it sends Escape): U+00C1 to U+00DA
      // and U+00E1 to U+00FA are Alt with a letter; the other characters have no glyph.
      {"\xc3\xb1", {ext(scan::kAltQ)}},
      {"\xc3\x91", {ext(scan::kAltQ)}},
      {"\xc3\x81", {ext(scan::alt_letter('a'))}},
      {"\xc3\x9a", {ext(scan::alt_letter('z'))}},
      {"\xc3\xa1", {ext(scan::alt_letter('a'))}},
      {"\xc3\xba", {ext(scan::alt_letter('z'))}},
      {"\xc3\xa9x", {ext(scan::alt_letter('i')), ch('x')}},
      {"\xc3\x80\xc3\x9b\xc3\xa0\xc3\xbb", {}},
      {"\xc2\xa9\xe2\x82\xac", {}},
      {"\xc3x\xc3\x1b[A", {ch('x'), ext(scan::kUp)}},  // a lead byte with no character after it
      {"\xc3", {}},
      {"\x1b\xc3\xb1", {}},  // Alt with a character that is no letter
      {"\x1b[24~", {}},      // F12: the window keeps it for itself
      // Several keys in one read.
      {"250\r", {ch('2'), ch('5'), ch('0'), ch(ascii::kEnter)}},
      {"\x1b[A\x1b[B", {ext(scan::kUp), ext(scan::kDown)}},
      {"\x1b\x1b[A", {ch(ascii::kEscape), ext(scan::kUp)}},
      {"\x1b\r", {ch(ascii::kEscape), ch(ascii::kEnter)}},
      {"\x1bOx", {ext(scan::alt_letter('O')), ch('x')}},
      {"\x1b[\x1b[C", {ext(scan::kRight)}},
  };
  for (const Row& row : rows) {
    const TerminalInput got = decode_all(row.bytes);
    EXPECT_EQ(describe(got.events), describe(row.events)) << ::testing::PrintToString(row.bytes);
  }
}

TEST(TerminalKeys, SequencesSplitAcrossReadsAreOneKey) {
  const std::string bytes = "\x1b[21~\x1bOP\x1b[1;2Dq\xc3\xb1";
  const Events want{ext(scan::function_key(10)), ext(scan::function_key(1)), ext(scan::kLeft),
                    ch('q'), ext(scan::kAltQ)};
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder decoder(false);
    TerminalInput out;
    decoder.feed(bytes.substr(0, cut), 0, out);
    decoder.feed(bytes.substr(cut), KeyDecoder::kEscapeTimeoutUs - 1, out);
    EXPECT_EQ(describe(out.events), describe(want)) << "cut at " << cut;
  }
}

TEST(TerminalKeys, ALoneEscapeIsAKeyOnceItsTimeIsUp) {
  KeyDecoder decoder(false);
  TerminalInput out;
  decoder.feed("\x1b", 1000, out);
  EXPECT_EQ(decoder.deadline_us(), 1000 + KeyDecoder::kEscapeTimeoutUs);
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutUs - 1, out);
  EXPECT_TRUE(out.events.empty());
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutUs, out);
  EXPECT_EQ(describe(out.events), describe({ch(ascii::kEscape)}));
  EXPECT_EQ(decoder.deadline_us(), std::nullopt);
  // Nothing is held any more: the next bytes are read on their own.
  decoder.feed("[A", 2'000'000, out);
  EXPECT_EQ(describe(out.events), describe({ch(ascii::kEscape), ch('['), ch('A')}));
}

TEST(TerminalKeys, AnUnfinishedSequenceIsDroppedWhenItsTimeIsUp) {
  TerminalInput out = decode_all("\x1b[1;5");
  EXPECT_TRUE(out.events.empty());
  out = decode_all("\x1bO");
  EXPECT_EQ(describe(out.events), describe({ext(scan::alt_letter('O'))}));
}

TEST(TerminalKeys, CtrlCAndCtrlQEndTheRun) {
  for (const std::string bytes : {"\x03", "\x11", "ab\x03"}) {
    EXPECT_TRUE(ends_the_run(decode_all(bytes))) << ::testing::PrintToString(bytes);
  }
  EXPECT_FALSE(ends_the_run(decode_all("abc\x1b[A")));
}

TEST(TerminalKeys, EscapeEndsTheRunWhereItQuits) {
  const TerminalInput lone = decode_all("\x1b", true);
  EXPECT_TRUE(ends_the_run(lone));
  EXPECT_TRUE(lone.events.size() == 1);
  // The sequences that start with ESC are still keys.
  const TerminalInput up = decode_all("\x1b[A", true);
  EXPECT_FALSE(ends_the_run(up));
  EXPECT_EQ(describe(up.events), describe({ext(scan::kUp)}));
}

TEST(TerminalKeys, TheCursorModeAndDeviceAttributesRepliesAreNoKeys) {
  struct Row {
    std::string bytes;
    std::optional<bool> shown;
    bool answered;
  };
  for (const Row& row :
       {Row{"\x1b[?25;1$y", true, false}, Row{"\x1b[?25;2$y", false, false},
        Row{"\x1b[?25;3$y", true, false}, Row{"\x1b[?25;0$y", {}, false},
        Row{"\x1b[?12;1$y", {}, false}, Row{"\x1b[?25;1y", {}, false},
        Row{"\x1b[?62;4;22c", {}, true}, Row{"\x1b[?25;2$y\x1b[?1;2c", false, true}}) {
    const TerminalInput out = decode_all("a" + row.bytes + "b");
    EXPECT_EQ(out.cursor_shown, row.shown) << ::testing::PrintToString(row.bytes);
    EXPECT_EQ(out.attributes_answered, row.answered) << ::testing::PrintToString(row.bytes);
    EXPECT_EQ(describe(out.events), describe({ch('a'), ch('b')}))
        << ::testing::PrintToString(row.bytes);
  }
}

// Asked at the start whether Alt sends Escape (and then to do so), a terminal that has the mode
// sends Escape and the letter from its answer on; only one without it keeps the 8-bit forms.
TEST(TerminalKeys, TheMetaModeReplyEndsThe8BitFormsWhereTheTerminalCanSendEscape) {
  struct Row {
    std::string reply;
    std::optional<bool> sent_escape;  // before the run: put back at the end when it was not
    bool eight_bit_after;
  };
  for (const Row& row : {Row{"\x1b[?1036;1$y", true, false}, Row{"\x1b[?1036;2$y", false, false},
                         Row{"\x1b[?1036;3$y", true, false}, Row{"\x1b[?1036;4$y", {}, true},
                         Row{"\x1b[?1036;0$y", {}, true}, Row{"\x1b[?1035;2$y", {}, true}}) {
    const TerminalInput out = decode_all("\xc3\xb1" + row.reply + "\xc3\xb1\x1bq");
    EXPECT_EQ(out.meta_sent_escape, row.sent_escape) << ::testing::PrintToString(row.reply);
    Events want{ext(scan::kAltQ)};
    if (row.eight_bit_after) want.push_back(ext(scan::kAltQ));
    want.push_back(ext(scan::kAltQ));
    EXPECT_EQ(describe(out.events), describe(want)) << ::testing::PrintToString(row.reply);
  }
}

TEST(TerminalKeys, TheTextAreaSizeReplyIsNoKey) {
  TerminalInput out = decode_all("x\x1b[4;914;1204ty");
  EXPECT_EQ(out.pixel_size, (PixelSize{1204, 914}));
  EXPECT_EQ(describe(out.events), describe({ch('x'), ch('y')}));
  // A malformed reply is no size.
  EXPECT_EQ(decode_all("\x1b[4;0;1204t").pixel_size, std::nullopt);
  EXPECT_EQ(decode_all("\x1b[8;24;80t").pixel_size, std::nullopt);
}

}  // namespace
}  // namespace scr
