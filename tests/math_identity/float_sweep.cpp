// Every float through the fast phase of the float sine and cosine, against the double-double
// series: the estimate within its proven error of the series' value, and every result the fast
// phase gives the series' own. Prints the largest error seen and the floats the fast phase
// leaves to the series; exits with 1 on any disagreement. Takes some minutes on four threads,
// so it is not among the tests: run it after changing the fast phase.
//   float_sweep [threads [first_bits last_bits]]   (bit patterns of positive floats; default:
//                                                  every float from 2^-27, both signs)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/portable_math_float.h"
#include "tests/math_identity/fast_phase_check.h"

namespace {

float from_bits(uint32_t b) {
  float f = 0;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

struct Totals {
  std::mutex lock;
  double worst_relative[2] = {0, 0};  // in units of 2^-53, for sine and cosine
  float worst_at[2] = {0, 0};
  std::vector<std::string> fallbacks, failures;
};

void check(float x, bool cosine, Totals& totals, double& worst, float& worst_at) {
  const math_identity::FastPhaseCheck c = math_identity::check_fast_phase(x, cosine);
  const double relative = c.deviation / std::fabs(static_cast<double>(c.series)) / 0x1p-53;
  if (relative > worst) worst = relative, worst_at = x;
  char line[160];
  const char* name = cosine ? "cos" : "sin";
  if (c.deviation > c.proven || !c.agrees) {
    std::snprintf(line, sizeof line, "%s(%a): estimate %a off by %a, series %a", name,
                  static_cast<double>(x), c.estimate, c.deviation, static_cast<double>(c.series));
    const std::lock_guard<std::mutex> hold(totals.lock);
    totals.failures.push_back(line);
  } else if (c.fell_back) {
    std::snprintf(line, sizeof line, "%s(%a) = %a", name, static_cast<double>(x),
                  static_cast<double>(c.series));
    const std::lock_guard<std::mutex> hold(totals.lock);
    totals.fallbacks.push_back(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 4;
  uint32_t first = 0x32000000u;  // 2^-27
  uint32_t last = 0x7F800000u;   // infinity, not included
  if (argc > 3) {
    first = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0));
    last = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0));
  }
  Totals totals;
  std::atomic<uint32_t> next{first};
  constexpr uint32_t kChunk = 1u << 16;
  const auto work = [&] {
    double worst[2] = {0, 0};
    float worst_at[2] = {0, 0};
    for (;;) {
      const uint32_t from = next.fetch_add(kChunk);
      if (from >= last) break;
      const uint32_t to = std::min<uint64_t>(uint64_t{from} + kChunk, last);
      for (uint32_t b = from; b < to; ++b) {
        for (const float x : {from_bits(b), -from_bits(b)}) {
          for (const int which : {0, 1}) {
            check(x, which == 1, totals, worst[which], worst_at[which]);
          }
        }
      }
    }
    const std::lock_guard<std::mutex> hold(totals.lock);
    for (int which = 0; which < 2; ++which) {
      if (worst[which] > totals.worst_relative[which]) {
        totals.worst_relative[which] = worst[which];
        totals.worst_at[which] = worst_at[which];
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();

  std::sort(totals.fallbacks.begin(), totals.fallbacks.end());
  for (const std::string& f : totals.fallbacks) std::printf("fallback %s\n", f.c_str());
  for (const std::string& f : totals.failures) std::printf("FAILED %s\n", f.c_str());
  std::printf("floats %#x to %#x, both signs: %zu fallbacks, %zu failures\n", first, last,
              totals.fallbacks.size(), totals.failures.size());
  std::printf(
      "largest relative error of the estimate: sin %.3f u at %a, cos %.3f u at %a "
      "(u = 2^-53; proven below %.1f u)\n",
      totals.worst_relative[0], static_cast<double>(totals.worst_at[0]), totals.worst_relative[1],
      static_cast<double>(totals.worst_at[1]), scr::pmath::fast::kProvenRelativeError / 0x1p-53);
  return totals.failures.empty() ? 0 : 1;
}
