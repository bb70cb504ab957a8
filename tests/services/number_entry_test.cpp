// Reading the number typed at an input_value prompt.
#include "services/number_entry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(NumberEntry, GoodLines) {
  struct Case {
    // A std::string rather than a literal, because the last row is built at run time to reach 80
    // characters.
    std::string line;
    float value;
  };
  // Spaces and tabs around the number are skipped, and D marks an exponent just as E does: 2.5D2
  // is 2.5 * 100 = 250.
  const Case cases[] = {
      {"0", 0.0f},
      {"42", 42.0f},
      {"  250  ", 250.0f},
      {"\t7\t", 7.0f},
      {"-5", -5.0f},
      {"+5", 5.0f},
      {"3.25", 3.25f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-.75", -0.75f},
      {"1E3", 1000.0f},
      {"1e3", 1000.0f},
      {"2.5D2", 250.0f},
      {"2.5d-1", 0.25f},
      {"1E+05", 100000.0f},
      {"-1.5e-2", -0.015f},
      {"0.1", 0.1f},              // correctly rounded, not via a double
      {"16777217", 16777216.0f},  // a tie rounds to even
      {"3.4028235E38", std::numeric_limits<float>::max()},
      {"1E-40", 1e-40f},  // a subnormal is kept
      {"1E-50", 0.0f},    // underflow gives zero
      {"-1E-99999999999999999999", -0.0f},
      {"0E99999999999999999999", 0.0f},
      {"000000000000000000000000000000000000000000000000000123", 123.0f},
      {std::string(80, '9').replace(0, 1, "."), 1.0f},  // exactly 80 characters
  };
  for (const Case& c : cases) {
    const std::optional<float> value = scr::parse_number_entry(c.line);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(value.has_value()) << '"' << c.line << '"';
    // Exact comparison with no tolerance, so each expected literal has to be the correctly rounded
    // float; -0.0f also equals a positive zero.
    EXPECT_EQ(*value, c.value) << '"' << c.line << '"';
  }
}

TEST(NumberEntry, BadLines) {
  // Overflow is refused, unlike underflow: 3.4028236E38 lies above the midpoint, about
  // 3.40282357E38, between the largest float and 2^128.
  const std::string cases[] = {
      "",
      "   ",
      "abc",
      "12a",
      "a12",
      "1.2.3",
      "--5",
      "+-5",
      ".",
      "-",
      "-.",
      "1e",
      "1e+",
      "E5",
      ".e5",
      "1 2",
      "- 5",
      "1,5",
      "0x10",
      "inf",
      "nan",
      "1E39",
      "-1E39",
      "3.4028236E38",  // rounds past the largest single
      "1E99999999999999999999",
      std::string(81, '1'),
      " " + std::string(80, '1'),
  };
  for (const std::string& line : cases) {
    // Nothing is dereferenced, so a wrongly accepted line is reported and the remaining ones still
    // run.
    EXPECT_FALSE(scr::parse_number_entry(line).has_value()) << '"' << line << '"';
  }
}

}  // namespace
