#pragma once
// Number texts: fixed patterns such as "#####0.000" with the user's decimal
// separator, locale-aware parsing, rounding helpers and the numeric key filter.
#include <cstdint>
#include <string>
#include <string_view>

namespace trovalin {

// Formats with a digit pattern: "0" a required digit, "#" an optional one, "."
// the decimal separator. Rounds halves away from zero. As the pattern language
// has always done, the separator stays even when no decimal follows ("5." for
// "0.##"); a value that rounds to zero has no minus sign. Text outside the digit
// placeholders is copied as it stands. Non-finite values give MissingValueText.
std::string FormatNumber(double value, std::string_view pattern);

// FormatNumber, then trailing zeros of the decimals and a bare separator are cut:
// 12.3400 -> "12.34", 5.000 -> "5", 10 -> "10"; nothing left gives "0".
std::string FormatNumberTrimmed(double value, std::string_view pattern);

// Parses a number written with the decimal separator (or "."); optional sign,
// exponent and surrounding blanks. Any failure, or a value beyond the 32-bit
// range, gives 0.
float ParseSingle(std::string_view text);
// The same, telling whether the text was a number at all.
bool TryParseDouble(std::string_view text, double& value);

// Lets digits, Backspace (8), "+" and "-" pass; "," and "." both become the
// decimal separator, whichever it is; sets any other code to 0.
void FilterNumericKey(int16_t& code);

float RoundToIncrement(float x, float increment, int16_t direction);
float RoundToNiceNumber(float x, int16_t direction);
int16_t CountDecimalsForStep(float a, float b, int16_t steps);
void ScaleAxis(float dataMin, float dataMax, float& axisMin, float& axisMax, int16_t& divisions);
float Log10(float x);

inline int16_t MinInteger(int16_t a, int16_t b) { return a < b ? a : b; }
inline int16_t MaxInteger(int16_t a, int16_t b) { return a > b ? a : b; }
inline int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
inline float MinSingle(float a, float b) { return a < b ? a : b; }
inline float MaxSingle(float a, float b) { return a > b ? a : b; }
inline double MinDouble(double a, double b) { return a < b ? a : b; }
inline double MaxDouble(double a, double b) { return a > b ? a : b; }

// The value rounded to `digits` significant digits in the C library's "%.*g"
// form ("1.5e+07", "0.125"), with a point whatever the C library's locale.
std::string FormatSignificantDigits(double value, int digits);

// A 32-bit float in the general number form: up to 7 significant digits,
// trailing zeros dropped, an exponent ("1.5E+07", "1E-05") only outside
// 1E-04 .. 1E+07, and the decimal separator in place of ".".
std::string FormatGeneral(float value);

// Replaces every "." of a text by the decimal separator (for texts built with a point).
std::string WithDecimalSeparator(std::string_view text);

}  // namespace trovalin
