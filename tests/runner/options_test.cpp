/*
 * Checks how command-line words, and the page's parameters given in the same form, become an
 * Options value or an OptionError. Accepting tests parse a list and compare the resulting fields.
 * Refusing tests walk a table of bad inputs and search the exception's text, so the wording of
 * messages is part of what is pinned here. The Host argument selects which options exist and how a
 * refusal is phrased, and a starting Options can supply values that the arguments then override.
 * The last test holds the usage text to the same split between hosts.
 */
#include "runner/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scr {
namespace {

// Takes a vector so that tests can pass a braced list, and leaves the host and the starting
// options at their defaults. The views do not own their text, so whatever they point at has to
// outlive the call.
Options parse(std::vector<std::string_view> args) {
  return parse_options(args);
}

// Unset limits, paths and scale are empty optionals rather than zero, so that a given 0, as in
// --max-time 0, can be told from an option that was not given.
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

  // A lone dash is a value here, not the start of another option.
  EXPECT_EQ(parse({"--script=-"}).script_path, "-");
  EXPECT_EQ(parse({"--phosphor=green"}).phosphor, Phosphor::Green);
  // An empty optional never equals 0.0, so this also proves that the limit was set.
  EXPECT_EQ(parse({"--max-time", "0"}).max_time_s, 0.0);
  EXPECT_EQ(parse({"--scaling", "fit"}).scaling, Scaling::Fit);
  EXPECT_EQ(parse({"--scaling=integer"}).scaling, Scaling::Integer);
  // The window's speed factor runs from 1/64 to 64; --speed starts it anywhere in that range.
  EXPECT_EQ(parse({"--speed", "0.015625"}).speed, 1.0 / 64);
  EXPECT_EQ(parse({"--speed=64"}).speed, 64.0);
  // 0.7 has no exact binary form, so the exact comparison holds only if the parser arrives at the
  // same double as the literal does.
  EXPECT_EQ(parse({"--speed", "0.7"}).speed, 0.7);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  const Options recording =
      parse({"--record", "run.gif", "--record-pixels=screen", "--record-keys", "keys.txt"});
  EXPECT_EQ(recording.record_path, "run.gif");
  EXPECT_TRUE(recording.record_screen_pixels);
  EXPECT_EQ(recording.record_keys_path, "keys.txt");
  // False is the default as well; what this adds is that the word "window" is accepted.
  EXPECT_FALSE(parse({"--record-pixels", "window"}).record_screen_pixels);
  // F12's pixels are chosen apart from the recording's.
  const Options shots = parse({"--screenshot-pixels=screen"});
  EXPECT_TRUE(shots.screenshot_screen_pixels);
  EXPECT_FALSE(shots.record_screen_pixels);
  EXPECT_FALSE(parse({"--screenshot-pixels", "window"}).screenshot_screen_pixels);
  EXPECT_FALSE(parse({"--record-pixels=screen"}).screenshot_screen_pixels);
}

TEST(ParseOptions, BadOptionsNameTheOptionAndTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    // A part of the expected message. Rows that give only the option or the value leave the rest
    // of the wording free.
    const char* mentions;
  };
  // A missing value and an empty one are different faults: "--script" at the end of the list needs
  // a value, while "--script=" has one that is no file name. In the "--headless", "--speed" row
  // the fault lies in the second word, after a valid first one. 99999999999 does not fit in 32
  // bits, so it must be refused and not wrapped into the range 1 to 8.
  const Case cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--script"}, "'--script' needs a value"},
      {{"--script="}, "'--script' needs a file name"},
      {{"--headless=yes"}, "'--headless' takes no value"},
      {{"--max-time", "soon"}, "'soon'"},
      {{"--speed", "2x"}, "'--speed'"},
      {{"--scale", "0"}, "'--scale' needs a whole number from 1 to 8"},
      {{"--scale", "9"}, "'--scale'"},
      {{"--scale", "2.5"}, "'--scale'"},
      {{"--scale", "99999999999"}, "'--scale'"},
      {{"--phosphor", "blue"}, "'--phosphor' needs white, amber or green, not 'blue'"},
      {{"--scaling", "2x"}, "'--scaling' needs integer or fit, not '2x'"},
      {{"--headless", "--speed"}, "'--speed' needs a value"},
      {{"--record="}, "'--record' needs a file name"},
      {{"--record-keys", ""}, "'--record-keys' needs a file name"},
      {{"--record-pixels", "1440"}, "'--record-pixels' needs window or screen, not '1440'"},
      {{"--screenshot-pixels"}, "'--screenshot-pixels' needs a value"},
      {{"--screenshot-pixels=big"}, "'--screenshot-pixels' needs window or screen, not 'big'"},
  };
  for (const Case& c : cases) {
    try {
      parse_options(c.args);
      // Reached only when nothing was thrown. It records a failure without leaving the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.args[0];
    } catch (const OptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << c.args[0] << " -> " << e.what();
    }
  }
}

// The kept settings are the start; what the command line gives goes over them, the rest stays.
TEST(ParseOptions, TheOptionsGivenGoOverTheStart) {
  // Each value differs from the default, so a parser that began from a fresh Options would be
  // noticed: green would come back as white.
  Options start;
  start.phosphor = Phosphor::Green;
  start.scale = 4;
  start.fullscreen = true;
  // Scale goes from 4 to 2 and scaling from its default to fit, while phosphor and fullscreen are
  // not mentioned and must survive. The host is spelled out only because the start comes after it.
  const Options o =
      parse_options({"--scale=2", "--scaling", "fit", "--save-settings"}, Host::Native, start);
  EXPECT_EQ(o.phosphor, Phosphor::Green);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.scaling, Scaling::Fit);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.save_settings);
  EXPECT_FALSE(parse({}).save_settings);
}

// -h is accepted although another single-dash word, such as -x, is refused as an unexpected
// argument.
TEST(ParseOptions, DashHIsHelp) {
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--headless", "-h"}).help);
}

// The numbers people write, and nothing strtod would take besides.
TEST(ParseOptions, NumbersAreDecimalWithinTheirRange) {
  struct Accepted {
    const char* arg;
    double max_time_s;
  };
  // Covers a missing digit on either side of the point, both cases of the exponent letter and a
  // signed exponent. The last two values are tiny: 1e-320 is a subnormal double, and the final one
  // is too small for any double but zero, yet neither counts as out of range.
  for (const Accepted& c :
       {Accepted{"--max-time=0", 0}, Accepted{"--max-time=12", 12}, Accepted{"--max-time=0.5", 0.5},
        Accepted{"--max-time=.5", 0.5}, Accepted{"--max-time=3.", 3},
        Accepted{"--max-time=1e3", 1000}, Accepted{"--max-time=2.5E-1", 0.25},
        Accepted{"--max-time=1e+9", 1e9}, Accepted{"--max-time=1e-320", 1e-320},
        Accepted{"--max-time=0.00000000000000000000000000001e-300", 0}}) {
    const Options o = parse({c.arg});
    // Stops the test here if the value is absent, since the next line dereferences it.
    ASSERT_TRUE(o.max_time_s.has_value()) << c.arg;
    // With a tolerance of 1e-12 the two tiny rows show acceptance, not their exact value.
    EXPECT_NEAR(*o.max_time_s, c.max_time_s, 1e-12) << c.arg;
  }
  EXPECT_EQ(parse({"--speed=0.015625"}).speed, 1.0 / 64);
  EXPECT_EQ(parse({"--speed=64"}).speed, 64.0);
  EXPECT_EQ(parse({"--speed=1e0"}).speed, 1.0);
  // Negative zero is zero, as number entry and the time limit take it, and is kept as 0.
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--start-at", "-0"},
        {"--start-at=-0.0"},
        {"--start-at=-0e5"},
        {"--start-at=-1e-400"}}) {
    const Options o = parse(args);
    ASSERT_TRUE(o.start_at_s.has_value()) << args.back();
    EXPECT_EQ(*o.start_at_s, 0.0) << args.back();
    // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus was dropped.
    // -1e-400 gets here too, as it underflows to zero.
    EXPECT_FALSE(std::signbit(*o.start_at_s)) << args.back();
  }
  EXPECT_EQ(parse({"--max-time", "-0"}).max_time_s, 0.0);

  // Every refusal gives the range and the value; one that is no decimal number says what is.
  struct Refused {
    const char* option;
    const char* value;
    // True when the text is not a decimal number at all, false when it is one but lies outside the
    // range. "1e999" is well formed and merely too large, whereas "1e" lacks its exponent digits.
    bool not_decimal;
  };
  const Refused cases[] = {
      {"--max-time", "0x10", true},
      {"--max-time", "inf", true},
      {"--max-time", "nan", true},
      {"--max-time", "-1", false},
      {"--max-time", "+1", true},
      {"--max-time", " 1", true},
      {"--max-time", "1 ", true},
      {"--max-time", "", true},
      {"--max-time", ".", true},
      {"--max-time", "1e", true},
      {"--max-time", "e3", true},
      {"--max-time", "1.2.3", true},
      {"--speed", "0x1p3", true},
      {"--speed", "infinity", true},
      {"--speed", "NAN", true},
      {"--max-time", "1000000001", false},
      {"--max-time", "1e999", false},
      {"--speed", "0", false},
      {"--speed", "0.0156", false},
      {"--speed", "64.001", false},
      {"--speed", "1e-320", false},
      {"--speed", "1e999", false},
      // A minus sign is read, and the range decides: only zero is in it.
      {"--max-time", "-0.001", false},
      {"--max-time", "-1e999", false},
      {"--speed", "-0", false},
      {"--speed", "-2", false},
      {"--max-time", "--1", true},
      {"--max-time", "-", true},
  };
  for (const Refused& c : cases) {
    // Joining with an equals sign lets the empty value be tested as "--max-time=". The string is
    // named because the parser receives only a view of it.
    const std::string arg = std::string(c.option) + "=" + c.value;
    try {
      parse({arg});
      ADD_FAILURE() << "accepted: " << arg;
    } catch (const OptionError& e) {
      const std::string what = e.what();
      // Compared through a string_view so that the text is compared, not the two pointers.
      const bool speed = std::string_view(c.option) == "--speed";
      EXPECT_NE(what.find(speed ? "from 1/64 (0.015625) to 64" : "from 0 to 1e9"),
                std::string::npos)
          << arg << " -> " << what;
      // The quotes are part of the search, so stray blanks must be shown as given: ' 1' and not
      // '1'.
      EXPECT_NE(what.find("not '" + std::string(c.value) + "'"), std::string::npos)
          << arg << " -> " << what;
      // Checked in both directions: the hint must appear for malformed text and must be absent
      // when only the range was missed.
      EXPECT_EQ(
          what.find("decimal digits with an optional fraction and exponent") != std::string::npos,
          c.not_decimal)
          << arg << " -> " << what;
    }
  }
}

// The page's URL parameters go through the same parser: what the page does is taken as natively,
// what only a native program does is refused by name, and the page's own parameters are
// no options.
TEST(ParseOptions, ThePageTakesItsOptionsAndRefusesTheNativeOnes) {
  // The arguments keep their leading dashes for the page too; only the messages drop them.
  const Options o = parse_options({"--headless", "--max-time=2", "--speed=4", "--scale=3",
                                   "--phosphor=green", "--help", "--version"},
                                  Host::Page);
  EXPECT_TRUE(o.headless && o.help && o.version);
  EXPECT_EQ(o.max_time_s, 2.0);
  EXPECT_EQ(o.speed, 4.0);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.phosphor, Phosphor::Green);

  struct Case {
    std::vector<std::string_view> args;
    Host host;
    // The start of the message, so a row may stop early, as the phosphor one does before the list
    // of colours.
    const char* message;
  };
  // The same "--program=flyboard" is given to both hosts: each refuses it, one as an unknown
  // parameter and the other as an unknown option.
  const Case cases[] = {
      {{"--terminal"}, Host::Page, "'terminal' is not available in the browser"},
      {{"--bell"}, Host::Page, "'bell' is not available in the browser"},
      {{"--fullscreen"},
       Host::Page,
       "'fullscreen' is not available in the browser (the Full screen button or Alt+Enter is)"},
      {{"--scaling=fit"}, Host::Page, "'scaling' is not available in the browser"},
      {{"--record=run.gif"}, Host::Page, "'record' is not available in the browser"},
      {{"--record-pixels=window"}, Host::Page, "'record-pixels' is not available in the browser"},
      {{"--record-keys=keys.txt"}, Host::Page, "'record-keys' is not available in the browser"},
      {{"--save-settings"}, Host::Page, "'save-settings' is not available in the browser"},
      {{"--script=run.txt"}, Host::Page, "unknown parameter 'script='"},
      {{"--program=flyboard"}, Host::Page, "unknown parameter 'program='"},
      {{"--program=flyboard"}, Host::Native, "unknown option '--program'"},
      {{"--colour=red"}, Host::Page, "unknown parameter 'colour='"},
      {{"--speed=fast"},
       Host::Page,
       "parameter 'speed=' needs a factor from 1/64 (0.015625) to 64"},
      {{"--headless=yes"}, Host::Page, "parameter 'headless=' is a flag: 1 or 0, not 'yes'"},
      {{"--phosphor=blue"}, Host::Page, "parameter 'phosphor=' needs "},
  };
  for (const Case& c : cases) {
    try {
      parse_options(c.args, c.host);
      ADD_FAILURE() << "accepted: " << c.args[0];
    } catch (const OptionError& e) {
      // Position 0 makes this a prefix test; text found later, or not at all, fails.
      EXPECT_EQ(std::string(e.what()).find(c.message), 0u) << c.args[0] << " -> " << e.what();
    }
  }
}

// Text from outside reaches the terminal escaped and cut, however it was typed.
TEST(ParseOptions, MessagesQuoteArgumentsSafely) {
  struct Case {
    std::vector<std::string_view> args;
    std::string shown;
  };
  // 202 characters in all. The expected quote keeps the first 80, two dashes and 78 of the x's,
  // and then an ellipsis.
  const std::string long_name = "--" + std::string(200, 'x');
  const Case cases[] = {
      {{"--\x1b]0;title\x07"}, "'--\\x1b]0;title\\x07'"},
      {{"--phosphor", "red\x1b[2J"}, "'red\\x1b[2J'"},
      {{"--scale", "2\n3"}, "'2\\n3'"},
      {{long_name}, "'--" + std::string(78, 'x') + "…'"},
  };
  for (const Case& c : cases) {
    try {
      parse_options(c.args);
      ADD_FAILURE() << "accepted: " << c.shown;
    } catch (const OptionError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.shown), std::string::npos) << what;
      // Where char is signed, the bytes of the ellipsis are negative and would pass for control
      // characters without the first condition.
      for (const char ch : what) EXPECT_FALSE(ch >= 0 && ch < 0x20) << what;
    }
  }
}

TEST(UsageText, ListsEveryOptionTheHostHas) {
  const std::string usage = usage_text("wayplot5");
  EXPECT_NE(usage.find("wayplot5"), std::string::npos);
  for (const char* option :
       {"--headless", "--script", "--max-time", "--speed", "--fullscreen", "--scale", "--scaling",
        "--phosphor", "--record", "--record-pixels", "--record-keys", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The page's own parameter must not be offered to native users.
  EXPECT_EQ(usage.find("--program"), std::string::npos);
  const std::string page = usage_text("wayplot5", Host::Page);
  for (const char* parameter : {"program=NAME", "script=TEXT", "headless=1", "max-time=S",
                                "speed=F", "scale=N", "phosphor=COLOUR", "help=1", "version=1"}) {
    // The line break and indent before the name and the blank after it require an entry of its own
    // in the list, not a mention within a sentence.
    EXPECT_NE(page.find("\n  " + std::string(parameter) + " "), std::string::npos) << parameter;
  }
  // These may not occur anywhere in the page's text, even inside a longer word, so "record" also
  // rules out record-pixels and record-keys.
  for (const char* native : {"--", "terminal", "bell", "scaling", "fullscreen", "record"}) {
    EXPECT_EQ(page.find(native), std::string::npos) << native;
  }
}

}  // namespace
}  // namespace scr
