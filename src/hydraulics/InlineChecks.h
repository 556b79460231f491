#pragma once
// The checked helpers of platform/CheckedMath.h for the engine's inner loops,
// inline: a point runs them thousands of times, and a call for each division
// costs a tenth of its time. Same failures, same error numbers, same results.
#include <cfloat>
#include <cmath>

#include "platform/CheckedMath.h"

namespace trovalin::fast {

// Throws the PlatformError of that number; out of line, so that the checks
// stay small enough to inline.
[[noreturn]] void Fail(int number);

inline double Finite(double x) {
  if (!std::isfinite(x)) Fail(ErrOverflow);
  return x;
}

inline double Div(double a, double b) {
  if (b == 0.0) Fail(ErrDivisionByZero);
  return Finite(a / b);
}

inline double Sqrt(double x) {
  if (!(x >= 0.0)) Fail(ErrInvalidArgument);
  return std::sqrt(x);
}

// x^(1/3) as the power routine would fail on it, at the cube root's speed.
inline double CubeRoot(double x) {
  if (!(x >= 0.0)) Fail(ErrInvalidArgument);
  return std::cbrt(x);
}

inline double Pow(double base, double power) {
  if (std::isnan(base) || std::isnan(power)) Fail(ErrInvalidArgument);
  if (base == 0.0 && power < 0.0) Fail(ErrDivisionByZero);
  if (base < 0.0 && power != std::floor(power)) Fail(ErrInvalidArgument);
  return Finite(std::pow(base, power));
}

inline double Log(double x) {
  if (!(x > 0.0)) Fail(ErrInvalidArgument);
  return Finite(std::log(x));
}

inline float ToSingle(double x) {
  if (!(std::fabs(x) <= FLT_MAX)) Fail(ErrOverflow);
  return static_cast<float>(x);
}

}  // namespace trovalin::fast
