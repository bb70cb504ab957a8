// The terminal's options on the command line.
#include <gtest/gtest.h>

#include "runner/options.h"

namespace scr {
namespace {

// Each flag is off unless given, so the empty command line is parsed too; a value attached with
// '=' is refused with OptionError.
TEST(TerminalOptions, TerminalAndBellAreFlags) {
  const Options o = parse_options({"--terminal", "--bell"});
  EXPECT_TRUE(o.terminal);
  EXPECT_TRUE(o.bell);
  const Options plain = parse_options({});
  EXPECT_FALSE(plain.terminal);
  EXPECT_FALSE(plain.bell);
  EXPECT_THROW(parse_options({"--terminal=yes"}), OptionError);
}

TEST(TerminalOptions, HeadlessAndTerminalDoNotGoTogether) {
  try {
    // The call has to throw. If it returns, FAIL() records the failure and leaves the test, so the
    // catch block runs only for a refusal.
    parse_options({"--terminal", "--headless"});
    FAIL() << "accepted";
  } catch (const OptionError& e) {
    // Only the quoted option name is checked, which leaves the rest of the message's wording free.
    EXPECT_NE(std::string(e.what()).find("'--terminal'"), std::string::npos) << e.what();
  }
}

TEST(TerminalOptions, UsageNamesThem) {
  const std::string usage = usage_text("flyboard");
  EXPECT_NE(usage.find("--terminal"), std::string::npos);
  EXPECT_NE(usage.find("--bell"), std::string::npos);
}

}  // namespace
}  // namespace scr

namespace scr {
namespace {

TEST(TerminalOptions, GraphicsTakesItsFourWords) {
  // Leaving the option out gives the same value as the word auto.
  EXPECT_EQ(parse_options({}).terminal_graphics, TerminalGraphics::Auto);
  const std::pair<const char*, TerminalGraphics> words[] = {{"auto", TerminalGraphics::Auto},
                                                            {"sixel", TerminalGraphics::Sixel},
                                                            {"kitty", TerminalGraphics::Kitty},
                                                            {"text", TerminalGraphics::Text}};
  // The word is passed as an argument of its own, and streaming it names the failing row.
  for (const auto& [word, graphics] : words) {
    EXPECT_EQ(parse_options({"--terminal-graphics", word}).terminal_graphics, graphics) << word;
  }
  try {
    parse_options({"--terminal-graphics", "iterm"});
    FAIL() << "accepted";
  } catch (const OptionError& e) {
    // The refusal must list the accepted words in this order.
    EXPECT_NE(std::string(e.what()).find("auto, sixel, kitty or text"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace scr
