#pragma once
// IEEE arithmetic never traps, but many routines are defined by where a run-time
// failure stops them: a division by zero ends a point with an error, it does not
// go on with infinity. These helpers throw that failure as a numbered run-time
// error (the number and text the error box shows, e.g. 11 "Division by zero"),
// caught where the failure is handled.
#include <stdexcept>
#include <string>

namespace trovalin {

enum PlatformErrorNumber : int {
  ErrInvalidArgument = 5,  // "Invalid procedure call or argument"
  ErrOverflow = 6,         // "Overflow"
  ErrSubscript = 9,        // "Subscript out of range"
  ErrDivisionByZero = 11,  // "Division by zero"
};

class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  explicit PlatformError(int number);
  int Number() const { return number_; }

 private:
  int number_;
};

// The error number of any exception: a PlatformError's own, 9 for an index out of
// range, else 0 (a failure of our own without a platform number).
int ErrorNumberOf(const std::exception& e);
std::string PlatformErrorText(int number);

namespace checked {

double Div(double a, double b);         // 11 when b is 0; 6 when the result overflows
double Sqrt(double x);                  // 5 when x < 0
double Pow(double base, double power);  // 5 for a negative base with a fractional power, 11 for 0^negative, 6 on overflow
double Log(double x);                   // 5 when x <= 0
double Exp(double x);                   // 6 on overflow
double Acos(double x);                  // 5 outside -1..1
float ToSingle(double x);               // 6 beyond the 32-bit float range
double Finite(double x);                // 6 when x is not finite (a guard after plain arithmetic)

}  // namespace checked
}  // namespace trovalin
