// Digests of the portable functions' results over the programs' own angles and arguments and
// far beyond, one line per block of inputs. Built natively and in the browser build; the two
// outputs must be equal to the bit, which is what keeps their pictures equal.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flyboard/compass_rose.h"
#include "glidevue/approach_state.h"
#include "services/display_turtle_motion.h"
#include "services/portable_math.h"
#include "services/portable_math_float.h"
#include "tests/math_identity/float_fallbacks.h"

namespace {

// The same pseudo-random sequence on every target (the standard distributions are not).
class SplitMix {
 public:
  explicit SplitMix(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  double uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1p-53);
  }
  // 2^lo .. 2^hi, either sign; exact scaling by powers of two, no library call.
  double binade(int lo, int hi) {
    double x = uniform(1, 2);
    const int e = lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    for (int i = 0; i < e; ++i) x *= 2;
    for (int i = 0; i > e; --i) x *= 0.5;
    return (next() & 1) ? -x : x;
  }

 private:
  uint64_t state_;
};

uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
uint64_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// FNV-1a over the results of one set, printed per block of 4096 so that a difference names
// the block it is in.
class Digest {
 public:
  explicit Digest(std::string name) : name_(std::move(name)) {}
  ~Digest() {
    if (count_ % kBlock != 0) flush();
  }
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) hash_ = (hash_ ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3u;
    if (++count_ % kBlock == 0) flush();
  }

 private:
  static constexpr long kBlock = 4096;
  void flush() {
    std::printf("%s %ld %016llx\n", name_.c_str(), (count_ - 1) / kBlock,
                static_cast<unsigned long long>(hash_));
    hash_ = kOffset;
  }
  static constexpr uint64_t kOffset = 0xCBF29CE484222325u;
  std::string name_;
  long count_ = 0;
  uint64_t hash_ = kOffset;
};

void float_sin_cos(const char* name, const std::vector<float>& angles) {
  Digest d(name);
  for (float a : angles) {
    d.add(bits(scr::pmath::sin(a)));
    d.add(bits(scr::pmath::cos(a)));
  }
  // The fast phase's estimates and error bounds too: the same bits make the same decisions
  // about falling back to the series.
  Digest estimates(std::string(name) + "-estimates");
  for (float a : angles) {
    if (!(std::fabs(a) >= 0x1p-27f) || std::isinf(a)) continue;  // NaN, infinities, the tiny
    for (const auto& e : {scr::pmath::fast::sine(a), scr::pmath::fast::cosine(a)}) {
      estimates.add(bits(e.value));
      estimates.add(bits(e.error));
    }
  }
}

void float_fallbacks() {
  Digest d("float-fallbacks");
  for (const auto& f : math_identity::kFloatFallbacks) {
    d.add(bits(f.cosine ? scr::pmath::cos(f.x) : scr::pmath::sin(f.x)));
  }
}

void flyboard_angles() {
  std::vector<float> headings;
  for (int h = -20; h <= 380; ++h) headings.push_back(static_cast<float>(h) * 0.01745f);
  float_sin_cos("flyboard-headings", headings);

  // The hexagon and the compass roses at the map's rotations and at every 7th rotation.
  std::vector<float> rose;
  const auto collect = [&](const flyboard::AngleLoop& loop) {
    flyboard::for_each_angle(loop, [&](float a) { rose.push_back(a); });
  };
  collect(flyboard::hexagon_angles());
  std::vector<int> rotations = {6, -1, 13};
  for (int r = -32768; r <= 32767; r += 7) rotations.push_back(r);
  for (int r : rotations) {
    for (int16_t size : {8, 10, 15}) {
      for (const auto& ring : flyboard::rose_tick_rings(size, static_cast<int16_t>(r))) {
        collect(ring.angles);
      }
    }
  }
  float_sin_cos("flyboard-roses", rose);
}

void wayplot5_courses() {
  // Courses as typed, in degrees, over radians as the program divides.
  std::vector<float> angles;
  SplitMix rng(5);
  for (int c = -720; c <= 720; ++c) angles.push_back(static_cast<float>(c) / 57.2958f);
  for (int i = 0; i < 20000; ++i) {
    angles.push_back(static_cast<float>(rng.uniform(-1e6, 1e6)) / 57.2958f);
  }
  float_sin_cos("wayplot5-courses", angles);
  // Every 65521st float bit pattern: all exponents, subnormals, infinities and NaNs.
  std::vector<float> patterns;
  for (uint64_t b = 0; b <= 0xFFFFFFFFu; b += 65521) {
    const auto u = static_cast<uint32_t>(b);
    float f;
    std::memcpy(&f, &u, sizeof f);
    patterns.push_back(f);
  }
  float_sin_cos("float-patterns", patterns);
}

void turtle_turns() {
  Digest d("turtle-turns");
  for (int a = 0; a <= 360; ++a) {
    const scr::turtle::Turn& t = scr::turtle::turn_for(a);
    d.add(bits(t.cos));
    d.add(bits(t.sin_div_k));
    d.add(bits(t.sin_mul_k));
  }
}

void glidevue_approach() {
  Digest d("glidevue-approach");
  glidevue::ApproachState s;
  glidevue::reset_approach(s);
  for (s.distance = s.start_distance; s.distance >= 0.5f;
       s.distance = glidevue::next_distance(s.distance)) {
    glidevue::compute_step_geometry(s);
    for (float v : {s.view_angle, s.half_width, s.marker_x, s.marker_radius, s.post_bottom_y}) {
      d.add(bits(v));
    }
  }
}

void doubles(const char* name, int n, const std::function<double(SplitMix&)>& input,
             const std::function<double(double)>& f) {
  Digest d(name);
  uint64_t seed = 0;
  for (const char* c = name; *c; ++c) seed = seed * 131 + static_cast<unsigned char>(*c);
  SplitMix rng(seed);
  for (int i = 0; i < n; ++i) d.add(bits(f(input(rng))));
}

void double_functions() {
  const auto within = [](double lo, double hi) {
    return [=](SplitMix& r) { return r.uniform(lo, hi); };
  };
  const auto binades = [](int lo, int hi) { return [=](SplitMix& r) { return r.binade(lo, hi); }; };
  const auto sin = [](double x) { return scr::pmath::sin(x); };
  const auto cos = [](double x) { return scr::pmath::cos(x); };
  const auto tan = [](double x) { return scr::pmath::tan(x); };
  const auto atan = [](double x) { return scr::pmath::atan(x); };
  doubles("sin-two-turns", 60000, within(-13, 13), sin);
  doubles("cos-two-turns", 60000, within(-13, 13), cos);
  doubles("sin-binades", 30000, binades(-40, 1023), sin);
  doubles("cos-binades", 30000, binades(-40, 1023), cos);
  doubles("tan-half-turn", 60000, within(-1.58, 1.58), tan);
  doubles("tan-binades", 30000, binades(-40, 1023), tan);
  doubles("atan-quotients", 60000, within(-40, 40), atan);
  doubles("atan-binades", 30000, binades(-60, 1023), atan);
  doubles("pow-half-widths", 60000, within(0, 400),
          [](double x) { return scr::pmath::pow(x, static_cast<double>(1.1f)); });
  doubles("pow-exponents", 60000, within(-700, 700),
          [](double y) { return scr::pmath::pow(2.75, y); });
  doubles("pow-bases", 60000, binades(-1070, 1020),
          [](double x) { return scr::pmath::pow(x < 0 ? -x : x, 0.37); });
  // Zeros, infinities, NaN, signs, odd and even integers, in every pairing.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double specials[] = {0.0, -0.0, 1.0,  -1.0, 0.5,    -0.5,  3.0,    -3.0,
                             2.5, inf,  -inf, nan,  1e-310, 1e308, 1075.0, -1075.0};
  Digest d("specials");
  for (double x : specials) {
    d.add(bits(scr::pmath::sin(x)));
    d.add(bits(scr::pmath::cos(x)));
    d.add(bits(scr::pmath::tan(x)));
    d.add(bits(scr::pmath::atan(x)));
    for (double y : specials) d.add(bits(scr::pmath::pow(x, y)));
  }
}

}  // namespace

int main() {
  flyboard_angles();
  wayplot5_courses();
  float_fallbacks();
  turtle_turns();
  glidevue_approach();
  double_functions();
  return 0;
}
