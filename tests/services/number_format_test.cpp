// The free number format of print_number.
#include "services/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(NumberFormat, Integers) {
  struct Case {
    int16_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, " 0 "}, Case{100, " 100 "}, Case{-7, "-7 "}, Case{32767, " 32767 "},
                        Case{-32768, "-32768 "}}) {
    EXPECT_EQ(scr::format_number(c.value), c.text) << c.value;
  }
}

TEST(NumberFormat, SinglePrecisionTable) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {-2.5f, "-2.5 "},
      {0.5f, " .5 "},
      {2.0f / 3.0f, " .6666667 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0000012f, " .0000012 "},
      {0.00000012f, " 1.2E-07 "},
      {100.0f, " 100 "},
      {-0.25f, "-.25 "},
      // The eighth digit of the exact value decides, a tie included (printf would round to even).
      {10000005.0f, " 1.000001E+07 "},
      {10000015.0f, " 1.000002E+07 "},
      {1234567.5f, " 1234568 "},
      {-1234567.5f, "-1234568 "},
      // 0.1f is 0.100000001490116...: the digits past the eighth never round anything.
      {0.1f, " .1 "},
      {123.4f, " 123.4 "},
      {0.005f, " .005 "},  // 0.00499999988824129...: rounds up on the eighth digit
      {10000000.0f, " 1E+07 "},
      {99999992.0f, " 9.999999E+07 "},
      {9999999.0f, " 9999999 "},
      {16777216.0f, " 1.677722E+07 "},  // the first integer past the fast path
      {16777215.0f, " 1.677722E+07 "},
      {1e20f, " 1E+20 "},
      {-1.5e-30f, "-1.5E-30 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::min(), " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {0.25f, " .25 "},
      {1.0f, " 1 "},
      {-1.0f, "-1 "},
      {360.0f, " 360 "},
      {12.75f, " 12.75 "},
      {std::nanf(""), " NaN "},
      {std::numeric_limits<float>::infinity(), " Inf "},
      {-std::numeric_limits<float>::infinity(), "-Inf "},
  };
  for (const Case& c : cases) EXPECT_EQ(scr::format_number(c.value), c.text) << c.value;
}

// Independent reference: glibc's printf gives the exact expansion of a float (as a double) with
// 120 digits. Keep the first eight, round on the eighth, and compare digits and exponent with what
// format_number wrote.
struct Decimal {
  long long digits;  // the seven-digit rounded value with trailing zeros dropped
  int exponent;      // of the first digit
  bool negative;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

Decimal reference(float value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.119e", static_cast<double>(value));
  const bool negative = buffer[0] == '-';
  const char* p = buffer + negative;
  long long eight = p[0] - '0';
  for (int i = 2; i < 9; ++i) eight = eight * 10 + (p[i] - '0');
  int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  long long seven = eight / 10 + (eight % 10 >= 5);
  if (seven == 10000000) seven = 1000000, ++exponent;
  while (seven % 10 == 0) seven /= 10;
  return {seven, exponent, negative};
}

Decimal parse_output(const std::string& text) {
  Decimal d{0, 0, text[0] == '-'};
  int point = -1, count = 0;
  size_t i = 1;
  bool started = false;
  for (; i < text.size() && text[i] != 'E' && text[i] != ' '; ++i) {
    if (text[i] == '.') {
      point = count;
      continue;
    }
    if (!started && text[i] == '0') {
      if (point >= 0) --d.exponent;  // a zero after the point and before the first digit
      continue;
    }
    started = true;
    d.digits = d.digits * 10 + (text[i] - '0');
    ++count;
  }
  if (point < 0) point = count;
  d.exponent += point - 1;
  if (i < text.size() && text[i] == 'E') d.exponent += std::atoi(text.c_str() + i + 1);
  while (d.digits != 0 && d.digits % 10 == 0) d.digits /= 10;
  return d;
}

TEST(NumberFormat, AgreesWithTheExactExpansionOverManyValues) {
  std::mt19937 random(12345);
  for (int n = 0; n < 200000; ++n) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(value) || value == 0) continue;
    const std::string text = scr::format_number(value);
    ASSERT_EQ(parse_output(text), reference(value)) << text << " for " << value;
  }
  // Integers and halves around the fast path's edge take both paths.
  for (int i = 16777000; i < 16777216 + 200; ++i) {
    const float value = static_cast<float>(i) + 0.5f;
    ASSERT_EQ(parse_output(scr::format_number(value)), reference(value)) << value;
  }
}

}  // namespace
