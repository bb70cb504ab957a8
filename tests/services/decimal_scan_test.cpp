// The one decimal scanner, in each reader's form, and what its numbers convert to.
#include "services/decimal_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "services/decimal_float.h"
#include "services/text_scan.h"

namespace scr {
namespace {

using Sign = DecimalForm::Sign;
using Exponent = DecimalForm::Exponent;

// The four forms differ only in the signs and exponent letters they allow. The letter's case does
// not matter: Exponent::E also takes "1e3", and EOrD takes "2.5d-1".
constexpr DecimalForm kOption{Sign::None, Exponent::E};
constexpr DecimalForm kWait{Sign::None, Exponent::None};
constexpr DecimalForm kEntry{Sign::PlusOrMinus, Exponent::EOrD};
constexpr DecimalForm kFloat{Sign::Minus, Exponent::E};

TEST(DecimalScan, EachFormTakesItsOwnShapes) {
  struct Case {
    const char* text;
    bool option, wait, entry, single;
  };
  // The columns follow the forms above, with "single" standing for kFloat. Whatever the form, at
  // least one digit must stand before or after the point, an exponent letter needs digits behind
  // it, and the whole text has to match, so a blank at either end refuses it. Words such as "inf"
  // and "nan", hex digits and a decimal comma are refused as well.
  const Case cases[] = {
      {"12", true, true, true, true},       {"0.5", true, true, true, true},
      {".5", true, true, true, true},       {"3.", true, true, true, true},
      {"007", true, true, true, true},      {"1e3", true, false, true, true},
      {"2.5E-2", true, false, true, true},  {"1e+9", true, false, true, true},
      {"2.5D2", false, false, true, false}, {"2.5d-1", false, false, true, false},
      {"-5", false, false, true, true},     {"+5", false, false, true, false},
      {"-.75", false, false, true, true},   {"", false, false, false, false},
      {".", false, false, false, false},    {"-", false, false, false, false},
      {"-.", false, false, false, false},   {"1e", false, false, false, false},
      {"1e+", false, false, false, false},  {"e3", false, false, false, false},
      {".e5", false, false, false, false},  {"1.2.3", false, false, false, false},
      {"--5", false, false, false, false},  {"1e+-3", false, false, false, false},
      {" 1", false, false, false, false},   {"1 ", false, false, false, false},
      {"1 2", false, false, false, false},  {"0x10", false, false, false, false},
      {"inf", false, false, false, false},  {"nan", false, false, false, false},
      {"1,5", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_decimal(c.text, kOption).has_value(), c.option) << '"' << c.text << '"';
    EXPECT_EQ(scan_decimal(c.text, kWait).has_value(), c.wait) << '"' << c.text << '"';
    EXPECT_EQ(scan_decimal(c.text, kEntry).has_value(), c.entry) << '"' << c.text << '"';
    EXPECT_EQ(scan_decimal(c.text, kFloat).has_value(), c.single) << '"' << c.text << '"';
  }
}

TEST(DecimalScan, PartsAndTheirCNotation) {
  struct Case {
    const char* text;
    bool negative;
    const char *whole, *fraction;
    bool exponent_negative;
    const char* exponent;
    const char* c_text;
  };
  // The parts keep their digits as written, zeros included: "-12.50D-07" gives "12", "50" and
  // "07". The C text turns D into a small e, drops plus signs from both number and exponent, and
  // writes the point even without a fraction, so "+3" becomes "3.".
  const Case cases[] = {
      {"-12.50D-07", true, "12", "50", true, "07", "-12.50e-07"},
      {"+3", false, "3", "", false, "", "3."},
      {".5e+2", false, "", "5", false, "2", ".5e2"},
      {"4.", false, "4", "", false, "", "4."},
  };
  for (const Case& c : cases) {
    // kEntry is the one form here that takes both a leading plus and a D exponent, which these
    // cases need.
    const std::optional<DecimalParts> parts = scan_decimal(c.text, kEntry);
    ASSERT_TRUE(parts.has_value()) << c.text;
    EXPECT_EQ(parts->negative, c.negative) << c.text;
    EXPECT_EQ(parts->whole, c.whole) << c.text;
    EXPECT_EQ(parts->fraction, c.fraction) << c.text;
    EXPECT_EQ(parts->exponent_negative, c.exponent_negative) << c.text;
    EXPECT_EQ(parts->exponent, c.exponent) << c.text;
    EXPECT_EQ(c_notation(*parts), c.c_text) << c.text;
  }
}

TEST(DecimalScan, DoubleValuesRoundOnceAndLeaveTheRangeToTheCaller) {
  EXPECT_EQ(decimal_double("0.1", kOption), 0.1);
  EXPECT_EQ(decimal_double("2.5E-1", kOption), 0.25);
  EXPECT_EQ(decimal_double("1500.25", kWait), 1500.25);
  EXPECT_EQ(decimal_double("-2D3", kEntry), -2000.0);
  // A number too large for a double still counts as scanned and comes back as infinity. An empty
  // result means that the text does not fit the form, as in the last two checks.
  EXPECT_EQ(decimal_double("1e999", kOption), std::numeric_limits<double>::infinity());
  // Below the smallest normal double, about 2.2e-308, but still representable as a subnormal, so
  // it must not collapse to zero.
  const std::optional<double> tiny = decimal_double("1e-320", kOption);
  ASSERT_TRUE(tiny.has_value());
  EXPECT_GT(*tiny, 0.0);
  EXPECT_LT(*tiny, std::numeric_limits<double>::min());
  EXPECT_FALSE(decimal_double("1e3", kWait).has_value());
  EXPECT_FALSE(decimal_double("-1", kOption).has_value());
}

// Through a double this text would round twice: first to exactly halfway between two singles,
// then to the even one below.
TEST(DecimalFloat, RoundsStraightToSinglePrecision) {
  // The halfway point between 1 and the next single is 1 + 2^-24, which is this text without its
  // final 001. Those digits add 1e-27, far below the spacing of doubles near 1 (about 2.2e-16), so
  // a double would lose them and the result would be 1.
  const DecimalFloat just_above_halfway = parse_decimal_float("1.000000059604644775390625001");
  EXPECT_EQ(just_above_halfway.error, std::errc());
  EXPECT_EQ(just_above_halfway.value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(parse_decimal_float("-0.1").value, -0.1f);
  // Unlike decimal_double, this reader reports a value out of range as an error. Singles end near
  // 3.4e38, and 1e-50 lies below even the smallest subnormal, about 1.4e-45.
  EXPECT_EQ(parse_decimal_float("1e39").error, std::errc::result_out_of_range);
  EXPECT_EQ(parse_decimal_float("1e-50").error, std::errc::result_out_of_range);
  EXPECT_EQ(parse_decimal_float("1e-40").value, 1e-40f);  // subnormal, still a value
  // A leading plus and a D exponent are faults of form, kept apart from range errors by their own
  // code.
  EXPECT_EQ(parse_decimal_float("+1").error, std::errc::invalid_argument);
  EXPECT_EQ(parse_decimal_float("1d3").error, std::errc::invalid_argument);
}

TEST(TextScan, TrimTakesBlanksOffBothEndsOnly) {
  EXPECT_EQ(trim(" \t a b\t "), "a b");
  EXPECT_EQ(trim("  "), "");
  EXPECT_EQ(trim(""), "");
  // The line ends stop the trimming at once, so the text comes back whole.
  EXPECT_EQ(trim("\nx\n"), "\nx\n");  // a line end is no blank
  EXPECT_TRUE(is_blank(' ') && is_blank('\t'));
  EXPECT_FALSE(is_blank('\n') || is_blank('\r') || is_blank('\v'));
}

}  // namespace
}  // namespace scr
