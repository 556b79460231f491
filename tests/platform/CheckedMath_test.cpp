/*
 * Checks that each checked math operation throws a PlatformError carrying the expected number when
 * it cannot give a finite real result, and that ErrorNumberOf reads the same number back. Valid
 * inputs must still return plain results.
 */
#include "platform/CheckedMath.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace trovalin;

namespace {

TEST(CheckedMathTest, FailuresCarryThePlatformNumbers) {
  struct Case {
    const char* name;
    std::function<double()> op;
    int number;
  };
  // The last case divides two finite numbers whose quotient overflows, so it fails even though the
  // divisor is nonzero.
  const Case cases[] = {
      {"1/0", [] { return checked::Div(1, 0); }, 11},
      {"sqrt(-1)", [] { return checked::Sqrt(-1); }, 5},
      {"(-8)^(1/3)", [] { return checked::Pow(-8, 1.0 / 3); }, 5},
      {"0^-1", [] { return checked::Pow(0, -1); }, 11},
      {"10^400", [] { return checked::Pow(10, 400); }, 6},
      {"log 0", [] { return checked::Log(0); }, 5},
      {"exp 1000", [] { return checked::Exp(1000); }, 6},
      {"acos 1.0000001", [] { return checked::Acos(1.0000001); }, 5},
      {"float 1e39", [] { return static_cast<double>(checked::ToSingle(1e39)); }, 6},
      {"1e308/1e-308", [] { return checked::Div(1e308, 1e-308); }, 6},
  };
  for (const auto& c : cases) {
    try {
      c.op();
      // This is reached only when op returned instead of throwing.
      ADD_FAILURE() << c.name << " did not fail";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.name;
      EXPECT_EQ(ErrorNumberOf(e), c.number);
    }
  }
  EXPECT_EQ(checked::Div(1, 4), 0.25);
  EXPECT_EQ(checked::Pow(-8, 3), -512);
  EXPECT_EQ(checked::Sqrt(0), 0);
  EXPECT_EQ(PlatformError(11).what(), std::string("Division by zero"));
}

}  // namespace
