// The portable elementary functions against the host's C library: within a fraction of a unit
// in the last place over the ranges the programs use and far beyond, and the same special
// values. The host's long double (64-bit significand on x86) serves as the finer reference.
#include "services/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "services/portable_math_float.h"
#include "tests/math_identity/fast_phase_check.h"
#include "tests/math_identity/float_fallbacks.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr bool kFineReference = std::numeric_limits<long double>::digits >= 64;

// Error of `got` in units of the last place of the correctly rounded result.
template <class T>
double ulp_error(T got, long double reference) {
  const auto rounded = static_cast<T>(reference);
  const T ulp =
      std::nextafter(std::fabs(rounded), std::numeric_limits<T>::infinity()) - std::fabs(rounded);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - reference) / ulp);
}

// Distance in representable doubles (0 for equal values, 1 for neighbours).
int64_t ulps_apart(double a, double b) {
  const auto ordered = [](double v) {
    const auto bits = std::bit_cast<int64_t>(v);
    return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
  };
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct Range {
  std::string name;
  double (*ours)(double);
  long double (*reference)(long double);
  double (*host)(double);
  std::vector<double> inputs;
};

std::vector<double> uniform(double lo, double hi, int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(lo, hi);
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(d(rng));
  return v;
}

// Spread over binades 2^lo .. 2^hi, both signs.
std::vector<double> binades(int lo, int hi, int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> m(1, 2);
  std::uniform_int_distribution<int> e(lo, hi);
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    const double x = std::ldexp(m(rng), e(rng));
    v.push_back(i % 2 == 0 ? x : -x);
  }
  return v;
}

std::vector<double> whole_degrees() {
  std::vector<double> v;
  for (int a = 0; a <= 360; ++a) v.push_back(a * std::numbers::pi / 180.0);
  return v;
}

double psin(double x) {
  return scr::pmath::sin(x);
}
double pcos(double x) {
  return scr::pmath::cos(x);
}
double ptan(double x) {
  return scr::pmath::tan(x);
}
double patan(double x) {
  return scr::pmath::atan(x);
}
double hsin(double x) {
  return std::sin(x);
}
double hcos(double x) {
  return std::cos(x);
}
double htan(double x) {
  return std::tan(x);
}
double hatan(double x) {
  return std::atan(x);
}
long double lsin(long double x) {
  return sinl(x);
}
long double lcos(long double x) {
  return cosl(x);
}
long double ltan(long double x) {
  return tanl(x);
}
long double latan(long double x) {
  return atanl(x);
}

TEST(PortableMath, DoubleFunctionsAreWithinHalfAnUlpPlusTheReferencesOwnError) {
  constexpr int n = 40000;
  const std::vector<Range> ranges = {
      {"sin, the turtle's whole degrees", psin, lsin, hsin, whole_degrees()},
      {"cos, the turtle's whole degrees", pcos, lcos, hcos, whole_degrees()},
      {"sin within two turns", psin, lsin, hsin, uniform(-13, 13, n, 1)},
      {"cos within two turns", pcos, lcos, hcos, uniform(-13, 13, n, 2)},
      {"sin, 2^-30 to 2^60", psin, lsin, hsin, binades(-30, 60, n, 3)},
      {"cos, 2^-30 to 2^60", pcos, lcos, hcos, binades(-30, 60, n, 4)},
      {"sin, huge", psin, lsin, hsin, binades(60, 1023, n, 5)},
      {"cos, huge", pcos, lcos, hcos, binades(60, 1023, n, 6)},
      {"tan within a half turn", ptan, ltan, htan, uniform(-1.58, 1.58, n, 7)},
      {"tan, 2^-30 to 2^100", ptan, ltan, htan, binades(-30, 100, n, 8)},
      {"atan, GLIDEVUE's quotients and beyond", patan, latan, hatan, uniform(-40, 40, n, 9)},
      {"atan, 2^-40 to 2^120", patan, latan, hatan, binades(-40, 120, n, 10)},
  };
  for (const Range& r : ranges) {
    double worst = 0, worst_at = 0;
    for (double x : r.inputs) {
      const double got = r.ours(x);
      ASSERT_LE(ulps_apart(got, r.host(x)), 1) << r.name << " at " << x;
      if (!kFineReference) continue;
      const double e = ulp_error(got, r.reference(x));
      if (e > worst) worst = e, worst_at = x;
    }
    // The long double reference is itself only 11 bits finer than a double.
    EXPECT_LE(worst, 0.5 + 1.0 / 512) << r.name << ", worst at " << worst_at;
  }
}

TEST(PortableMath, PowWithinHalfAnUlp) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> base(0, 400), exponent(-30, 30), mantissa(0.5, 2);
  std::uniform_int_distribution<int> binade(-1000, 1000);
  struct Sample {
    double x, y;
  };
  std::vector<Sample> samples;
  // GLIDEVUE raises half widths to the float nearest 1.1.
  for (int i = 0; i < 40000; ++i) samples.push_back({base(rng), static_cast<double>(1.1f)});
  for (int i = 0; i < 40000; ++i) samples.push_back({base(rng), exponent(rng)});
  // Wide bases with exponents that keep the result finite.
  for (int i = 0; i < 40000; ++i) {
    const int e = binade(rng);
    samples.push_back({std::ldexp(mantissa(rng), e), exponent(rng) / (std::abs(e) / 30.0 + 1)});
  }
  double worst = 0;
  for (const Sample& s : samples) {
    const double got = scr::pmath::pow(s.x, s.y);
    ASSERT_LE(ulps_apart(got, std::pow(s.x, s.y)), 1) << s.x << " ^ " << s.y;
    if (kFineReference) {
      worst = std::max(worst, ulp_error(got, powl(s.x, s.y)));
    }
  }
  EXPECT_LE(worst, 0.5 + 1.0 / 512);
}

TEST(PortableMath, FloatSineAndCosineAreCorrectlyRounded) {
  // Every 997th float from 2^-20 to 2^10, both signs: FLYBOARD's and WAYPLOT5's angles and more.
  const auto first = std::bit_cast<uint32_t>(0x1p-20f), last = std::bit_cast<uint32_t>(0x1p10f);
  for (uint32_t bits = first; bits < last; bits += 997) {
    for (const float x : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
      if (kFineReference) {
        ASSERT_LE(ulp_error(scr::pmath::sin(x), sinl(x)), 0.5 + 1.0 / 1e6) << x;
        ASSERT_LE(ulp_error(scr::pmath::cos(x), cosl(x)), 0.5 + 1.0 / 1e6) << x;
      } else {
        ASSERT_LE(std::fabs(scr::pmath::sin(x) - std::sin(x)), std::fabs(std::sin(x)) * 2e-7f) << x;
      }
    }
  }
}

// The floats checked here and in the browser build's digests, as far as they reach the fast
// phase (finite, at least 2^-27): every 997th float from 2^-20 to 2^10 and FLYBOARD's headings,
// both signs, and every 65521st bit pattern (all exponents, both signs).
std::vector<float> checked_floats() {
  std::vector<float> v;
  const auto first = std::bit_cast<uint32_t>(0x1p-20f), last = std::bit_cast<uint32_t>(0x1p10f);
  for (uint32_t bits = first; bits < last; bits += 997) v.push_back(std::bit_cast<float>(bits));
  for (int h = -20; h <= 380; ++h) v.push_back(static_cast<float>(h) * 0.01745f);
  for (std::size_t i = 0, n = v.size(); i < n; ++i) v.push_back(-v[i]);
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
    const float x = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(x) && std::fabs(x) >= 0x1p-27f) v.push_back(x);
  }
  return v;
}

TEST(PortableMath, FastPhaseStaysWithinItsProvenErrorAndGivesTheSeriesFloats) {
  int fallbacks = 0, checks = 0;
  for (const float x : checked_floats()) {
    for (const bool cosine : {false, true}) {
      const auto c = math_identity::check_fast_phase(x, cosine);
      ++checks;
      ASSERT_LE(c.deviation, c.proven) << (cosine ? "cos " : "sin ") << std::hexfloat << x;
      ASSERT_TRUE(c.agrees) << (cosine ? "cos " : "sin ") << std::hexfloat << x;
      fallbacks += c.fell_back;
    }
  }
  // Nearly all are the fast phase's own results (it leaves about one in ten million to the
  // series), so the agreement above is its agreement, not the series' with themselves.
  EXPECT_LT(fallbacks * 100000, checks);
}

TEST(PortableMath, FloatsTheFastPhaseCannotProveAreLeftToTheSeries) {
  for (const auto& f : math_identity::kFloatFallbacks) {
    const auto c = math_identity::check_fast_phase(f.x, f.cosine);
    const char* name = f.cosine ? "cos " : "sin ";
    EXPECT_TRUE(c.fell_back) << name << std::hexfloat << f.x;
    // The estimate is as good as ever: the result lies that near a float's halfway point.
    EXPECT_LE(c.deviation, c.proven) << name << std::hexfloat << f.x;
    EXPECT_TRUE(c.agrees) << name << std::hexfloat << f.x;
    EXPECT_EQ(c.series, f.result) << name << std::hexfloat << f.x;
    const float other = std::nextafter(f.result, c.estimate > f.result ? 2.0f : -2.0f);
    const double halfway = (static_cast<double>(f.result) + other) / 2;
    EXPECT_LT(std::fabs(c.estimate - halfway), std::fabs(c.estimate) * 0x1p-47)
        << name << std::hexfloat << f.x;
    if (kFineReference) {
      const long double reference = f.cosine ? cosl(f.x) : sinl(f.x);
      EXPECT_LE(ulp_error(f.result, reference), 0.5 + 1.0 / 1e6) << name << std::hexfloat << f.x;
    }
  }
}

TEST(PortableMath, AnglesVeryCloseToMultiplesOfAQuarterTurn) {
  // The doubles nearest pi/2, pi and 2 pi, where the remainder loses most of its leading bits;
  // huge angles, down to the double closest of all to a multiple of pi/2 (there glibc's cos
  // and tan are 8 and 14 units off). Expected: the correctly rounded values, from a 4000-bit
  // evaluation.
  struct Case {
    double x, sin, cos, tan;
  };
  const Case cases[] = {
      {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54, 0x1.d02967c31cdb5p+53},
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0, -0x1.1a62633145c07p-53},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 1.0, -0x1.1a62633145c07p-52},
      {355.0, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1, 0x1.f9bd030bacc16p-16},
      {1.0e22, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1, -0x1.a0f79c1b6b257p+0},
      {6381956970095103.0 * 0x1p797, 1.0, -0x1.14ae72e6ba22fp-61, -0x1.d9ba9a7975636p+60},
      {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1, -0x1.4530cfe729484p-8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scr::pmath::sin(c.x), c.sin) << c.x;
    EXPECT_EQ(scr::pmath::cos(c.x), c.cos) << c.x;
    EXPECT_EQ(scr::pmath::tan(c.x), c.tan) << c.x;
    EXPECT_EQ(scr::pmath::sin(-c.x), -c.sin) << c.x;
    EXPECT_EQ(scr::pmath::cos(-c.x), c.cos) << c.x;
    EXPECT_EQ(scr::pmath::tan(-c.x), -c.tan) << c.x;
  }
  // WAYPLOT5 takes any typed course: up to the largest float.
  struct FloatCase {
    float x, sin, cos;
  };
  const FloatCase float_cases[] = {
      {3.4028235e38f, -0x1.0b3366p-1f, 0x1.b4bf2cp-1f},
      {1.0e30f, -0x1.95136p-1f, -0x1.392444p-1f},
      {12345.678f, -0x1.689610p-1f, 0x1.6b7c4p-1f},
      {3.1415925f, 0x1.4442d2p-23f, -1.0f},
      {1.5707964f, 1.0f, -0x1.777a5cp-25f},
  };
  for (const FloatCase& c : float_cases) {
    EXPECT_EQ(scr::pmath::sin(c.x), c.sin) << c.x;
    EXPECT_EQ(scr::pmath::cos(c.x), c.cos) << c.x;
  }
}

bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

TEST(PortableMath, SpecialValuesOfTheTrigonometricFunctions) {
  for (double x : {0.0, -0.0, kInf, -kInf, kNaN, 1e-310, -1e-310, 0x1p-27, -0x1p-28}) {
    EXPECT_TRUE(same(scr::pmath::sin(x), std::sin(x))) << x;
    EXPECT_TRUE(same(scr::pmath::cos(x), std::cos(x))) << x;
    EXPECT_TRUE(same(scr::pmath::tan(x), std::tan(x))) << x;
    EXPECT_TRUE(same(scr::pmath::atan(x), std::atan(x))) << x;
    const auto f = static_cast<float>(x);
    EXPECT_TRUE(same(scr::pmath::sin(f), std::sin(f))) << f;
    EXPECT_TRUE(same(scr::pmath::cos(f), std::cos(f))) << f;
  }
  EXPECT_TRUE(std::signbit(scr::pmath::sin(-0.0f)));
  EXPECT_EQ(scr::pmath::atan(1e300), std::atan(1e300));
  EXPECT_EQ(scr::pmath::atan(-0x1p100), std::atan(-0x1p100));
  EXPECT_EQ(scr::pmath::atan(1.0), std::atan(1.0));
}

TEST(PortableMath, SpecialValuesOfPowMatchTheHost) {
  // Zeros, ones, infinities, NaN, odd and even integers, fractions, values that overflow or
  // underflow and subnormals, in every pairing.
  const double values[] = {0.0,    -0.0,    1.0,    -1.0,       0.5,
                           -0.5,   2.0,     -2.0,   3.0,        -3.0,
                           1.1,    -1.1,    kInf,   -kInf,      kNaN,
                           1e-310, -1e-310, 1e308,  1e10,       -1e10,
                           1075,   -1075,   0x1p53, 0x1p53 + 2, 9007199254740993.0};
  for (double x : values) {
    for (double y : values) {
      const double got = scr::pmath::pow(x, y), want = std::pow(x, y);
      if (std::isnan(want) || std::isinf(want) || want == 0) {
        EXPECT_TRUE(same(got, want)) << x << " ^ " << y << ": " << got << " " << want;
      } else {
        EXPECT_LE(ulps_apart(got, want), 1) << x << " ^ " << y;
      }
    }
  }
  // Results at the edges of the range: the largest doubles, and down into the subnormals.
  for (const auto& [x, y] : {std::pair{2.0, 1023.0},
                             {2.0, 1024.0},
                             {2.0, -1074.0},
                             {2.0, -1075.0},
                             {0.5, 1074.5},
                             {10.0, 308.25},
                             {10.0, -320.5}}) {
    EXPECT_LE(ulps_apart(scr::pmath::pow(x, y), std::pow(x, y)), 1) << x << " ^ " << y;
  }
}

}  // namespace
