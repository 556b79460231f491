/*
 * Gives numbered run-time errors their text and recovers the number from a caught exception. Its
 * checked math wrappers test their inputs and results, so a bad domain, a zero divisor or an
 * overflow throws a PlatformError instead of returning NaN or infinity.
 */
#include "platform/CheckedMath.h"

#include <cfloat>
#include <cmath>

namespace trovalin {

// The message comes from PlatformErrorText, so an unlisted number gets the generic text.
PlatformError::PlatformError(int number) : std::runtime_error(PlatformErrorText(number)), number_(number) {}

std::string PlatformErrorText(int number) {
  switch (number) {
    case ErrInvalidArgument:
      return "Invalid procedure call or argument";
    case ErrOverflow:
      return "Overflow";
    case ErrSubscript:
      return "Subscript out of range";
    case ErrDivisionByZero:
      return "Division by zero";
    default:
      return "Application-defined or object-defined error";
  }
}

int ErrorNumberOf(const std::exception& e) {
  if (const auto* p = dynamic_cast<const PlatformError*>(&e)) return p->Number();
  // A std::out_of_range, such as the one the unit-code check in UnitsChange throws, reports as 9.
  if (dynamic_cast<const std::out_of_range*>(&e) != nullptr) return ErrSubscript;
  return 0;
}

namespace checked {

double Finite(double x) {
  if (!std::isfinite(x)) throw PlatformError(ErrOverflow);
  return x;
}

double Div(double a, double b) {
  if (b == 0.0) throw PlatformError(ErrDivisionByZero);
  return Finite(a / b);
}

double Sqrt(double x) {
  // Written as a negated comparison so that NaN also fails. Negative zero passes.
  if (!(x >= 0.0)) throw PlatformError(ErrInvalidArgument);
  return std::sqrt(x);
}

double Pow(double base, double power) {
  if (std::isnan(base) || std::isnan(power)) throw PlatformError(ErrInvalidArgument);
  if (base == 0.0 && power < 0.0) throw PlatformError(ErrDivisionByZero);
  // Pow(-8, 1.5) throws 5, while Pow(-8, 3) returns -512.
  if (base < 0.0 && power != std::floor(power)) throw PlatformError(ErrInvalidArgument);
  return Finite(std::pow(base, power));
}

double Log(double x) {
  if (!(x > 0.0)) throw PlatformError(ErrInvalidArgument);
  return Finite(std::log(x));
}

double Exp(double x) { return Finite(std::exp(x)); }

double Acos(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw PlatformError(ErrInvalidArgument);
  return std::acos(x);
}

float ToSingle(double x) {
  // The range check comes before the cast, because converting a double outside the float range is
  // undefined in C++.
  if (!std::isfinite(x) || std::fabs(x) > FLT_MAX) throw PlatformError(ErrOverflow);
  return static_cast<float>(x);
}

}  // namespace checked
}  // namespace trovalin
