/*
 * Checks the number-text routines under both separators through a parameterised suite. The
 * routines covered are the '#'/'0' formatting patterns and their trimmed form, ParseSingle, which
 * accepts both the local separator and '.', and a key filter that maps either separator key to the
 * local one. Results must not change when the C library locale writes commas. Plain tests cover
 * the rounding, axis-scaling and seven-digit general-number helpers.
 */
#include <tuple>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "support/ScopedLocale.h"

using namespace trovalin;

namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;  // written with "."; the "," variant is derived
};

// Every '.' is swapped, which is right because the expected strings hold no other points.
std::string WithComma(std::string s) {
  for (char& c : s) {
    if (c == '.') c = ',';
  }
  return s;
}

// The parameter is the separator given to InitGlobalTables. TearDown restores '.' for tests
// outside the suite.
class NumberTextTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { InitGlobalTables(GetParam()); }
  void TearDown() override { InitGlobalTables('.'); }
  std::string Local(const char* s) const { return GetParam() == ',' ? WithComma(s) : std::string(s); }
};

TEST_P(NumberTextTest, FormatNumberFollowsThePattern) {
  // '#' is an optional digit and '0' a forced one, so 0.5 with "#.00" gives ".50". 999.9996
  // carries into "1000.000", and 0.1f widened to double shows its float error in "0.1000000015".
  const FormatCase cases[] = {
      {12.34, "#####0.000", "12.340"},
      {-3.14159, "###0.00", "-3.14"},
      {0, "#####0.000", "0.000"},
      {0.0004, "0.000", "0.000"},
      {-0.0004, "0.000", "0.000"},  // no minus sign on a zero
      {5, "#####0.##", "5."},       // the separator stays without decimals
      {5, "0.", "5."},
      {123456, "########0.", "123456."},
      {0, "#", ""},
      {1234567, "########", "1234567"},
      {0.5, "#.00", ".50"},
      {2.5, "0", "3"},  // halves away from zero
      {-2.5, "0", "-3"},
      {0.125, "0.00", "0.13"},
      {999.9996, "###0.000", "1000.000"},
      {1e-7, "#####0.####", "0."},
      {0.1f, "0.0000000000", "0.1000000015"},
      {2.9999993f, "#####0.000", "3.000"},
      {1.5, "000", "002"},
      {-1234.5678, "######0.00", "-1234.57"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), Local(c.expected)) << c.value << " " << c.pattern;
  // Non-finite values give the missing-value text.
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "0.00"), "---");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "0.00"), "---");
}

// Trailing decimal zeros are cut, and so is the separator if nothing follows it, but integer zeros
// stay: 10 gives "10". 0.00015 with four places gives "0.0002".
TEST_P(NumberTextTest, FormatNumberTrimmedCutsTrailingZeros) {
  const FormatCase cases[] = {
      {12.34, "####0.0000", "12.34"}, {5, "###0.000", "5"},    {10, "##0.0", "10"},
      {0, "#####0.####", "0"},        {0, "#.##", "0"},        {10, "0", "10"},
      {100, "0.00", "100"},           {-0.25, "0.000", "-0.25"}, {0.00015, "#####0.####", "0.0002"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumberTrimmed(c.value, c.pattern), Local(c.expected)) << c.value;
}

// Text that is not a single number gives 0. That covers empty text, letters, two points, a
// trailing letter, a lone sign and 1e39, which overflows float.
TEST_P(NumberTextTest, ParseSingleReadsTheLocalSeparatorAndThePoint) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {"1.5", 1.5f}, {" -2.25 ", -2.25f}, {"", 0}, {"abc", 0}, {"1e3", 1000}, {"1e39", 0},
      {"+.5", 0.5f}, {"5.", 5}, {"1.2.3", 0}, {"12x", 0}, {"-", 0}, {"0.1", 0.1f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSingle(Local(c.text)), c.expected) << c.text;
    EXPECT_EQ(ParseSingle(c.text), c.expected) << c.text;  // "." passes in every locale
  }
  double v = 0;
  // TryParseDouble reports failure on blank text instead of returning 0.
  EXPECT_FALSE(TryParseDouble("   ", v));
  EXPECT_TRUE(TryParseDouble(Local("3.25"), v));
  EXPECT_EQ(v, 3.25);
}

// With the C library set to a comma locale, nothing changes. FormatSignificantDigits writes '.'
// and an exponent under either suite separator.
TEST_P(NumberTextTest, TheCLibrarysCommaLocaleChangesNoNumber) {
  test::ScopedLocale comma(test::kCommaLocale);
  ASSERT_TRUE(comma.WritesComma()) << test::kCommaLocale << " is missing: scripts/install-deps generates it";
  EXPECT_EQ(ParseSingle(Local("1.25")), 1.25f);
  EXPECT_EQ(ParseSingle("1.25"), 1.25f);
  EXPECT_EQ(ParseSingle(Local("-3.5e2")), -350);
  EXPECT_EQ(ParseSingle(Local("+.5")), 0.5f);
  EXPECT_EQ(ParseSingle("1,2,5"), 0);
  EXPECT_EQ(FormatNumber(1234.5678, "######0.00"), Local("1234.57"));
  EXPECT_EQ(FormatNumber(0.1f, "0.0000000000"), Local("0.1000000015"));
  EXPECT_EQ(FormatNumberTrimmed(0.00015, "#####0.####"), Local("0.0002"));
  EXPECT_EQ(FormatSignificantDigits(1.5e7, 7), "1.5e+07");
  EXPECT_EQ(FormatSignificantDigits(0.1f, 7), "0.1");
  EXPECT_EQ(FormatSignificantDigits(-1.0 / 3, 4), "-0.3333");
}

// Keys are filtered in place: digits, backspace (8), '+' and '-' pass, both separator keys become
// the local separator, and everything else becomes 0.
TEST_P(NumberTextTest, KeyFilter) {
  const char separator = GetParam();
  for (int c = 0; c < 128; ++c) {
    int16_t code = static_cast<int16_t>(c);
    FilterNumericKey(code);
    if (c == '.' || c == ',') {
      // Either separator key types this locale's separator.
      EXPECT_EQ(code, separator) << c;
    } else if ((c >= '0' && c <= '9') || c == 8 || c == '+' || c == '-') {
      EXPECT_EQ(code, c);
    } else {
      EXPECT_EQ(code, 0) << c;  // letters ("e" too), blanks, "%" ...
    }
  }
  // "1,5" and "1.5" typed key by key read as the same number in both locales.
  for (const char* typed : {"1,5", "1.5"}) {
    std::string text;
    for (const char* k = typed; *k != 0; ++k) {
      int16_t code = *k;
      FilterNumericKey(code);
      text += static_cast<char>(code);
    }
    EXPECT_EQ(ParseSingle(text), 1.5f) << typed;
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextTest, ::testing::Values('.', ','));

// Direction 1 goes to the next multiple strictly above, so 2.0 becomes 2.5, and -1 goes down.
// Direction 0 rounds to the nearest, with halves going up. An increment of 0 returns x unchanged.
TEST(RoundingTest, RoundToIncrement) {
  EXPECT_FLOAT_EQ(RoundToIncrement(2.0f, 0.5f, 1), 2.5f);   // an exact multiple moves up
  EXPECT_FLOAT_EQ(RoundToIncrement(2.2f, 0.5f, -1), 2.0f);
  EXPECT_FLOAT_EQ(RoundToIncrement(2.2f, 0.5f, 1), 2.5f);
  EXPECT_EQ(RoundToIncrement(2.3f, 0, 0), 2.3f);
  EXPECT_FLOAT_EQ(RoundToIncrement(2.25f, 0.5f, 0), 2.5f);  // halves upwards
  EXPECT_FLOAT_EQ(RoundToIncrement(2.2f, 0.5f, 0), 2.0f);
  EXPECT_FLOAT_EQ(RoundToIncrement(-0.3f, 0.5f, 0), -0.5f);
}

// Results are 1, 2 or 5 times a power of ten. For example, 7 gives 10 up, 5 down and 5 nearest,
// while 3 is nearer 2 than 5.
TEST(RoundingTest, RoundToNiceNumber) {
  struct Case {
    float x;
    float up, down, nearest;
  };
  const Case cases[] = {
      {0.037f, 0.05f, 0.02f, 0.05f}, {2, 2, 2, 2},       {5, 5, 5, 5},        {20, 20, 20, 20},
      {0.2f, 0.2f, 0.2f, 0.2f},      {7, 10, 5, 5},      {8, 10, 5, 10},      {1000, 1000, 1000, 1000},
      {1.3f, 2, 1, 1},               {3, 5, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(RoundToNiceNumber(c.x, 1), c.up) << c.x;
    EXPECT_FLOAT_EQ(RoundToNiceNumber(c.x, -1), c.down) << c.x;
    EXPECT_FLOAT_EQ(RoundToNiceNumber(c.x, 0), c.nearest) << c.x;
  }
}

// The step is (hi − lo) / steps: 1/20 = 0.05 needs 2 decimals, 0.3/3 = 0.1 needs 1, and 10/5 = 2
// needs 0.
TEST(RoundingTest, DecimalsAxisAndLog) {
  EXPECT_EQ(CountDecimalsForStep(0, 1, 20), 2);
  EXPECT_EQ(CountDecimalsForStep(0, 10, 5), 0);
  EXPECT_EQ(CountDecimalsForStep(1, 1, 10), 0);
  EXPECT_EQ(CountDecimalsForStep(0, 0.3f, 3), 1);
  // No steps, or ends that are no numbers, give no decimals rather than an endless count.
  const float inf = std::numeric_limits<float>::infinity();
  // A span of -3e38 to 3e38 overflows to infinity, so it is treated like infinite ends.
  for (auto [lo, hi, steps] : {std::tuple{0.f, 1.f, int16_t{0}}, {0.f, inf, int16_t{10}}, {-inf, inf, int16_t{1}},
                               {0.f, std::nanf(""), int16_t{4}}, {-3e38f, 3e38f, int16_t{1}}}) {
    EXPECT_EQ(CountDecimalsForStep(lo, hi, steps), 0) << lo << " " << hi << " " << steps;
  }
  EXPECT_EQ(CountDecimalsForStep(0, 1, -20), 0);

  struct Case {
    float lo, hi, axisMin, axisMax;
    int divisions;
  };
  // The axis maximum always ends strictly above hi. For example, 0–100 becomes 0–150 in three
  // steps of 50, and 0–7.3 becomes 0–8 in eight steps.
  const Case cases[] = {{0, 7.3f, 0, 8, 8}, {0, 2.3f, 0, 2.5f, 5}, {0.5f, 1.37f, 0.5f, 1.4f, 9}, {0, 100, 0, 150, 3}};
  for (const auto& c : cases) {
    float mn = -1, mx = -1;
    int16_t div = -1;
    ScaleAxis(c.lo, c.hi, mn, mx, div);
    EXPECT_FLOAT_EQ(mn, c.axisMin) << c.hi;
    EXPECT_FLOAT_EQ(mx, c.axisMax) << c.hi;
    EXPECT_EQ(div, c.divisions) << c.hi;
    EXPECT_GT(mx, c.hi);
  }
  // Log10 returns 0 for zero and negative input instead of failing.
  EXPECT_EQ(Log10(0), 0);
  EXPECT_EQ(Log10(-5), 0);
  EXPECT_FLOAT_EQ(Log10(100), 2);
  EXPECT_EQ(MinInteger(3, -2), -2);
  EXPECT_EQ(MaxSingle(1.5f, 2.5f), 2.5f);
  EXPECT_EQ(MaxLong(7, 70000), 70000);
}

// FormatGeneral keeps up to seven significant digits. It switches to "E±NN" form at 1E-05 and
// 1E+07, and shows -0 as "0".
TEST(GeneralNumberForm, SevenDigitsAndAnExponentOnlyFarOut) {
  InitGlobalTables('.');
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},          {-0.0f, "0"},         {1.0f, "1"},           {0.3f, "0.3"},
      {-2.5f, "-2.5"},      {1234567.0f, "1234567"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
      {1.0e7f, "1E+07"},    {15000000.0f, "1.5E+07"}, {123.456f, "123.456"}, {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(FormatGeneral(v), text) << v;
  EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "---");
  EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "---");
}

}  // namespace
