// The elementary functions the programs draw with, computed the same way on every target.
// Each C library has its own sin, cos, tan, atan and pow, and they differ in the last bit on
// some inputs; a last bit can move a pixel, so pictures drawn with them would differ between
// builds. These use only + - * / and sqrt (correctly rounded by IEEE 754 everywhere) in about
// 106-bit double-double arithmetic, so the results are correctly rounded on all but
// vanishingly rare inputs and always within one unit in the last place.
#pragma once

namespace scr::pmath {

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);
double pow(double x, double y);

// Single precision, correctly rounded: a double estimate with a proven error where that decides
// the float, as it nearly always does, else the extended result rounded once; the same bits
// either way (services/portable_math_float.h).
float sin(float x);
float cos(float x);

}  // namespace scr::pmath
