// What the terminal draws with, from what real terminals answered to the queries at the start
// (recorded from xterm, xterm -ti vt340 and kitty, and a terminal that answers nothing).
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_painter.h"

namespace scr {
namespace {

TerminalInput answers(std::string_view bytes) {
  KeyDecoder decoder(false);
  TerminalInput out;
  decoder.feed(bytes, 0, out);
  decoder.expire(KeyDecoder::kEscapeTimeoutUs, out);
  return out;
}

struct Recorded {
  const char* terminal;
  std::string reply;
  TerminalGraphics chosen;
};

const Recorded kRecorded[] = {
    {"xterm", "\x1b[?25;1$y\x1b[?1036;2$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
     TerminalGraphics::Text},
    {"xterm -ti vt340", "\x1b[?25;1$y\x1b[?1036;2$y\x1b[?63;1;2;4;6;9;15;16;22;28c",
     TerminalGraphics::Sixel},
    {"kitty", "\x1b[?25;1$y\x1b[?1036;0$y\x1b[4;400;639t\x1b_Gi=31;OK\x1b\\\x1b[?62;c",
     TerminalGraphics::Kitty},
    {"silent", "", TerminalGraphics::Text},
};

TEST(TerminalDetection, RecordedRepliesChooseTheGraphics) {
  for (const Recorded& r : kRecorded) {
    SCOPED_TRACE(r.terminal);
    const TerminalInput in = answers(r.reply);
    // The replies are no keys.
    EXPECT_TRUE(in.events.empty());
    EXPECT_EQ(chosen_graphics(TerminalGraphics::Auto, in), r.chosen);
    // The command line wins over what the terminal says.
    for (const TerminalGraphics wanted :
         {TerminalGraphics::Sixel, TerminalGraphics::Kitty, TerminalGraphics::Text}) {
      EXPECT_EQ(chosen_graphics(wanted, in), wanted);
    }
  }
}

TEST(TerminalDetection, OnlyAFeatureFourIsSixelAndOnlyTheQuerysOkIsKitty) {
  struct Case {
    std::string reply;
    TerminalGraphics chosen;
  };
  for (const Case& c : {
           // 4 as the terminal's class, or inside another number, is no sixel.
           Case{"\x1b[?4c", TerminalGraphics::Text},
           Case{"\x1b[?62;14;44c", TerminalGraphics::Text},
           Case{"\x1b[?62;22;4c", TerminalGraphics::Sixel},
           // A refusal, or an answer about another image, is no kitty graphics.
           Case{"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", TerminalGraphics::Text},
           Case{"\x1b_Gi=7;OK\x1b\\\x1b[?62c", TerminalGraphics::Text},
           // Both: sixel.
           Case{"\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", TerminalGraphics::Sixel},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.reply));
    const TerminalInput in = answers(c.reply);
    EXPECT_TRUE(in.events.empty());
    EXPECT_TRUE(in.attributes_answered);
    EXPECT_EQ(chosen_graphics(TerminalGraphics::Auto, in), c.chosen);
  }
}

// The kitty reply split across reads, with a key typed after it: the key comes through whole.
TEST(TerminalDetection, AKittyReplySplitAcrossReadsIsNoKey) {
  KeyDecoder decoder(false);
  TerminalInput in;
  decoder.feed("\x1b_Gi=3", 0, in);
  decoder.feed("1;OK\x1b", 10, in);
  decoder.feed("\\x", 20, in);
  EXPECT_TRUE(in.kitty_graphics_answered);
  ASSERT_EQ(in.events.size(), 1u);
  EXPECT_EQ(in.events[0], TerminalEvent(Key::character('x')));
}

TEST(TerminalDetection, ColortermSaysTrueColour) {
  EXPECT_TRUE(says_true_colour("truecolor"));
  EXPECT_TRUE(says_true_colour("24bit"));
  EXPECT_FALSE(says_true_colour("256color"));
  EXPECT_FALSE(says_true_colour(""));
  EXPECT_FALSE(says_true_colour(nullptr));
}

}  // namespace
}  // namespace scr
