#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scr {
namespace {

Options parse(std::vector<std::string_view> args) {
  return parse_options(args);
}

TEST(ParseOptions, DefaultsWithoutArguments) {
  const Options o = parse({});
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.script_path.has_value());
  EXPECT_FALSE(o.max_time_s.has_value());
  EXPECT_EQ(o.speed, 1.0);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.scale.has_value());
  EXPECT_EQ(o.phosphor, Phosphor::White);
  EXPECT_EQ(o.scaling, Scaling::Integer);
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.version);
}

TEST(ParseOptions, ValuesSeparateOrAfterEquals) {
  const Options o = parse({"--headless", "--script", "run.txt", "--max-time=2.5", "--speed", "4",
                           "--scale=3", "--phosphor", "amber", "--fullscreen"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script_path, "run.txt");
  EXPECT_EQ(o.max_time_s, 2.5);
  EXPECT_EQ(o.speed, 4.0);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.phosphor, Phosphor::Amber);
  EXPECT_TRUE(o.fullscreen);

  EXPECT_EQ(parse({"--script=-"}).script_path, "-");
  EXPECT_EQ(parse({"--phosphor=green"}).phosphor, Phosphor::Green);
  EXPECT_EQ(parse({"--max-time", "0"}).max_time_s, 0.0);
  EXPECT_EQ(parse({"--scaling", "fit"}).scaling, Scaling::Fit);
  EXPECT_EQ(parse({"--scaling=integer"}).scaling, Scaling::Integer);
  // The window's speed factor runs from 1/64 to 64; --speed starts it anywhere in that range.
  EXPECT_EQ(parse({"--speed", "0.015625"}).speed, 1.0 / 64);
  EXPECT_EQ(parse({"--speed=64"}).speed, 64.0);
  EXPECT_EQ(parse({"--speed", "0.7"}).speed, 0.7);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
}

TEST(ParseOptions, BadOptionsNameTheOptionAndTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--script"}, "'--script' needs a value"},
      {{"--script="}, "'--script' needs a file name"},
      {{"--headless=yes"}, "'--headless' takes no value"},
      {{"--max-time", "-1"}, "'--max-time'"},
      {{"--max-time", "soon"}, "'soon'"},
      {{"--max-time=inf"}, "'--max-time'"},
      {{"--speed", "0"}, "'--speed' needs a number from 0.015625 (1/64) to 64"},
      {{"--speed", "0.015"}, "'--speed'"},
      {{"--speed", "65"}, "'--speed'"},
      {{"--speed", "-2"}, "'--speed'"},
      {{"--speed=nan"}, "'--speed'"},
      {{"--speed", "1e999"}, "'--speed'"},
      {{"--speed", "2x"}, "'--speed'"},
      {{"--scale", "0"}, "'--scale' needs a whole number from 1 to 8"},
      {{"--scale", "9"}, "'--scale'"},
      {{"--scale", "2.5"}, "'--scale'"},
      {{"--scale", "99999999999"}, "'--scale'"},
      {{"--phosphor", "blue"}, "'--phosphor' needs white, amber or green, not 'blue'"},
      {{"--scaling", "2x"}, "'--scaling' needs integer or fit, not '2x'"},
      {{"--headless", "--speed"}, "'--speed' needs a value"},
  };
  for (const Case& c : cases) {
    try {
      parse_options(c.args);
      ADD_FAILURE() << "accepted: " << c.args[0];
    } catch (const OptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.args[0] << " -> " << e.what();
    }
  }
}

TEST(UsageText, ListsEveryOption) {
  const std::string usage = usage_text("wayplot5");
  EXPECT_NE(usage.find("wayplot5"), std::string::npos);
  for (const char* option : {"--headless", "--script", "--max-time", "--speed", "--fullscreen",
                             "--scale", "--scaling", "--phosphor", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace scr
