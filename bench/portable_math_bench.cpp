// The price of drawing with the portable functions instead of the C library's: one call each,
// over angles and arguments like the programs' (FLYBOARD's float angles, the turtle's and
// GLIDEVUE's doubles). The float functions also through the double-double series alone, as
// they were before their fast phase (Series...), and at huge angles (WAYPLOT5 takes any course).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "services/portable_math.h"
#include "services/portable_math_series.h"

namespace {

template <class T>
std::vector<T> spread(T lo, T hi) {
  std::vector<T> v;
  for (int i = 0; i < 1024; ++i) v.push_back(lo + (hi - lo) * static_cast<T>(i) / 1024);
  return v;
}

template <class T, class F>
void run(benchmark::State& bench, const std::vector<T>& inputs, F f) {
  std::size_t i = 0;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(f(inputs[i++ & 1023]));
  }
}

const auto kFloatAngles = spread(-1.0f, 7.0f);
const auto kHugeFloatAngles = spread(1e5f, 1e30f);
const auto kDoubleAngles = spread(-1.0, 7.0);
const auto kQuotients = spread(1.0, 20.0);
const auto kHalfWidths = spread(10.0, 200.0);

BENCHMARK_CAPTURE(run, PortableSinFloat, kFloatAngles, [](float x) { return scr::pmath::sin(x); });
BENCHMARK_CAPTURE(run, LibrarySinFloat, kFloatAngles, [](float x) { return std::sin(x); });
BENCHMARK_CAPTURE(run, SeriesSinFloat, kFloatAngles,
                  [](float x) { return scr::pmath::series::sine_float(x); });
BENCHMARK_CAPTURE(run, PortableCosFloat, kFloatAngles, [](float x) { return scr::pmath::cos(x); });
BENCHMARK_CAPTURE(run, LibraryCosFloat, kFloatAngles, [](float x) { return std::cos(x); });
BENCHMARK_CAPTURE(run, SeriesCosFloat, kFloatAngles,
                  [](float x) { return scr::pmath::series::cosine_float(x); });
BENCHMARK_CAPTURE(run, PortableSinHugeFloat, kHugeFloatAngles,
                  [](float x) { return scr::pmath::sin(x); });
BENCHMARK_CAPTURE(run, LibrarySinHugeFloat, kHugeFloatAngles, [](float x) { return std::sin(x); });
BENCHMARK_CAPTURE(run, SeriesSinHugeFloat, kHugeFloatAngles,
                  [](float x) { return scr::pmath::series::sine_float(x); });
BENCHMARK_CAPTURE(run, PortableSin, kDoubleAngles, [](double x) { return scr::pmath::sin(x); });
BENCHMARK_CAPTURE(run, LibrarySin, kDoubleAngles, [](double x) { return std::sin(x); });
BENCHMARK_CAPTURE(run, PortableTan, kDoubleAngles, [](double x) { return scr::pmath::tan(x); });
BENCHMARK_CAPTURE(run, LibraryTan, kDoubleAngles, [](double x) { return std::tan(x); });
BENCHMARK_CAPTURE(run, PortableAtan, kQuotients, [](double x) { return scr::pmath::atan(x); });
BENCHMARK_CAPTURE(run, LibraryAtan, kQuotients, [](double x) { return std::atan(x); });
BENCHMARK_CAPTURE(run, PortablePow, kHalfWidths, [](double x) { return scr::pmath::pow(x, 1.1); });
BENCHMARK_CAPTURE(run, LibraryPow, kHalfWidths, [](double x) { return std::pow(x, 1.1); });

}  // namespace
