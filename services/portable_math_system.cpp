// The C library's functions behind the portable functions' names, for benchmarks only: linked
// ahead of the services' library, it stands in for portable_math.cpp and portable_math_float.cpp
// so that a program's time can be set beside the same program's with the C library's maths.
// Never part of a program or a test: the C libraries differ in the last bit, and pictures
// drawn with them differ between builds.
#include <cmath>

#include "services/portable_math.h"

namespace scr::pmath {

double sin(double x) {
  return std::sin(x);
}
double cos(double x) {
  return std::cos(x);
}
double tan(double x) {
  return std::tan(x);
}
double atan(double x) {
  return std::atan(x);
}
double pow(double x, double y) {
  return std::pow(x, y);
}
float sin(float x) {
  return std::sin(x);
}
float cos(float x) {
  return std::cos(x);
}

}  // namespace scr::pmath
