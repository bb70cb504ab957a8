// Double-double arithmetic: a value as the unevaluated sum hi + lo of two doubles, about 106
// bits. Built from + - * / and sqrt alone, which IEEE 754 rounds correctly on every target, so
// the results are the same bits everywhere. Files using it must be compiled without
// floating-point contraction: a fused multiply-add would change the error terms.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace scr::dd {

struct DD {
  double hi = 0, lo = 0;
};

// a + b exactly as a rounded sum and its error (Knuth).
constexpr DD two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b exactly when |a| >= |b| or a == 0 (Dekker).
constexpr DD fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly as a rounded product and its error, by Veltkamp's splitting into 26-bit halves
// (Dekker). Exact unless a product overflows; callers keep their operands far from that.
constexpr DD two_prod(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a, cb = kSplitter * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, e};
}

constexpr DD add(DD a, DD b) {
  const DD s = two_sum(a.hi, b.hi);
  const DD t = two_sum(a.lo, b.lo);
  DD r = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(r.hi, r.lo + t.lo);
}

constexpr DD add(DD a, double b) {
  const DD s = two_sum(a.hi, b);
  return fast_two_sum(s.hi, s.lo + a.lo);
}

constexpr DD neg(DD a) {
  return {-a.hi, -a.lo};
}

constexpr DD sub(DD a, DD b) {
  return add(a, neg(b));
}

constexpr DD mul(DD a, DD b) {
  const DD p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

constexpr DD mul(DD a, double b) {
  const DD p = two_prod(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

// a / b: a first quotient, then the remainder's quotient as the correction.
constexpr DD div(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  const DD r = sub(a, mul(b, q1));
  const double q2 = r.hi / b.hi;
  const DD r2 = sub(r, mul(b, q2));
  const double q3 = r2.hi / b.hi;
  return add(fast_two_sum(q1, q2), q3);
}

// sqrt(a) for a > 0: the rounded root and one Newton step on the exact residual.
inline DD sqrt(DD a) {
  const double s = std::sqrt(a.hi);
  const DD residual = sub(a, two_prod(s, s));
  return fast_two_sum(s, residual.hi / (2 * s));
}

// The bits of a double and back (std::bit_cast is missing from the browser build's library).
inline uint64_t bits_of(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
inline double from_bits(uint64_t b) {
  double v = 0;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace scr::dd
